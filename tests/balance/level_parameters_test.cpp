/*
 * Exercises the tuning of level difficulty: stepping a band's ammunition and brick numbers within
 * allowed ranges, splitting bands into single levels and joining them again, writing bands back
 * into the game's tables, and loading the ranges. The step functions change the band they are
 * given and return whether they could move it. PerLevel and Joined are counterparts, so levels
 * left untouched must come back as the bands they came from.
 */
#include "level_parameters.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ps::author {
namespace {

// Levels from, to; brick numbers from, to; ammunition from, to.
LevelDataBase Band(int from, int to, int bricksLow, int bricksHigh, int ammoLow, int ammoHigh) {
    // The braces fill the fields by position, with bricks going to minBlockNum and maxBlockNum and
    // ammunition to minGrenades and maxGrenades. All six are whole numbers, so a changed field
    // order would still compile and mix them up.
    return {from, to, bricksLow, bricksHigh, ammoLow, ammoHigh};
}

TEST(LevelParameters, StepsGoAmmunitionFirstThenBricksAndStopAtTheRanges) {
    TuningRanges r;
    r.ammunition = {4, 6};
    r.brickNumbers = {1, 3};
    // Both ends of a pair move together: ammunition 5-5 becomes 6-6 and meets its top, then bricks
    // 2-3 become 1-2.
    LevelDataBase l = Band(1, 1, 2, 3, 5, 5);
    ASSERT_TRUE(StepEasier(l, r));
    EXPECT_EQ(std::pair(l.minGrenades, l.maxGrenades), std::pair(6, 6));
    ASSERT_TRUE(StepEasier(l, r));  // ammunition at its top: the bricks come down, both ends
    EXPECT_EQ(std::pair(l.minBlockNum, l.maxBlockNum), std::pair(1, 2));
    // The high brick number could still drop from 2 to 1, but the low end is at its limit and the
    // pair keeps its width, so the step is refused and the band stays as it was.
    EXPECT_FALSE(StepEasier(l, r));  // both at their ends
    EXPECT_EQ(std::pair(l.minBlockNum, l.maxBlockNum), std::pair(1, 2));

    LevelDataBase h = Band(1, 1, 2, 2, 5, 6);
    ASSERT_TRUE(StepHarder(h, r));  // bricks first: the high end may not pass the range
    EXPECT_EQ(std::pair(h.minBlockNum, h.maxBlockNum), std::pair(3, 3));
    ASSERT_TRUE(StepHarder(h, r));
    EXPECT_EQ(std::pair(h.minGrenades, h.maxGrenades), std::pair(4, 5));
    // Bricks stand at 3, the top of their range, and the low ammunition at 4, the bottom of its
    // own, so neither pair can move.
    EXPECT_FALSE(StepHarder(h, r));
}

TEST(LevelParameters, BandsSplitIntoLevelsJoinBackAsTheyWereUnlessALevelChanged) {
    std::vector<LevelDataBase> bands = {Band(1, 3, 1, 2, 5, 8), Band(4, 5, 2, 3, 6, 9)};
    std::vector<LevelDataBase> levels = PerLevel(bands, 5);
    ASSERT_EQ(levels.size(), 5u);
    // Index 3 is level 4, which takes its values from the second band and has its own number at
    // both ends.
    EXPECT_EQ(levels[3].minGrenades, 6);
    EXPECT_EQ(levels[3].minLevel, 4);
    EXPECT_EQ(levels[3].maxLevel, 4);
    auto joined = Joined(levels);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(std::pair(joined[0].minLevel, joined[0].maxLevel), std::pair(1, 3));
    EXPECT_EQ(std::pair(joined[1].minLevel, joined[1].maxLevel), std::pair(4, 5));

    // Levels 1 and 3 still hold equal values, but level 2 lies between them. Joining merges
    // neighbours alone, which gives 1, 2, 3 and 4-5.
    levels[1].maxGrenades = 9;  // level 2 alone splits its band in three
    joined = Joined(levels);
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_EQ(std::pair(joined[1].minLevel, joined[1].maxLevel), std::pair(2, 2));
    EXPECT_EQ(std::pair(joined[2].minLevel, joined[2].maxLevel), std::pair(3, 3));
}

TEST(LevelParameters, TheTablesKeepEverythingButTheirBandList) {
    // The line break and single space before movesDB are there to show that text outside the band
    // list survives character for character, while the list itself is laid out afresh.
    std::string tables =
        "{\"LevelData\": {\"levelDB\": [{\"minLevel\": 1}],\n \"movesDB\": {\"moves\": [3]}}}";
    EXPECT_EQ(
        WithLevelBands(tables, {Band(1, 2, 1, 2, 5, 8)}, "T.json"),
        "{\"LevelData\": {\"levelDB\": [\n      {\"minLevel\": 1, \"maxLevel\": 2, \"minBlockNum\": 1, "
        "\"maxBlockNum\": 2, \"minGrenades\": 5, \"maxGrenades\": 8}\n    ],\n \"movesDB\": {\"moves\": "
        "[3]}}}");
    // Tables without a band list leave nowhere to put the new one, so the call must throw even
    // when there are no bands to write.
    EXPECT_THROW(WithLevelBands("{}", {}, "T.json"), std::runtime_error);
}

TEST(LevelParameters, ARangeFileNamesTheRangeAtFault) {
    auto file = std::filesystem::temp_directory_path() / "pentashot-tuning-ranges-test.json";
    struct Case {
        const char* text;
        const char* error;  // empty: it loads
    };
    // A crossed pair such as 9 to 8 is blamed on the range as a whole, while a value of the wrong
    // type is blamed on its own key, as in /ammunition/highest.
    for (const Case& c : {
             Case{R"({"moves": {"lowest": 8, "highest": 90}, "ammunition": {"lowest": 4, "highest": 12},
                      "brickNumbers": {"lowest": 1, "highest": 5}})",
                  ""},
             Case{R"({"moves": {"lowest": 8, "highest": 90}, "ammunition": {"lowest": 4, "highest": 12}})",
                  "/brickNumbers: missing"},
             Case{R"({"moves": {"lowest": 9, "highest": 8}, "ammunition": {"lowest": 4, "highest": 12},
                      "brickNumbers": {"lowest": 1, "highest": 5}})",
                  "/moves: from 1 up, and lowest no higher than highest"},
             Case{R"({"moves": {"lowest": 8, "highest": 90}, "ammunition": {"lowest": 4, "highest": "x"},
                      "brickNumbers": {"lowest": 1, "highest": 5}})",
                  "/ammunition/highest: a whole number is needed"},
             Case{"not json", "not a JSON object"},
         }) {
        std::ofstream(file) << c.text;
        if (*c.error == 0) {
            TuningRanges r = LoadTuningRanges(file);
            EXPECT_EQ(r.ammunition.highest, 12);
            EXPECT_EQ(r.moves.lowest, 8);
            continue;
        }
        try {
            LoadTuningRanges(file);
            ADD_FAILURE() << c.error;
        } catch (const std::runtime_error& e) {
            // The whole message is compared, not just its start, so rewording an error means
            // changing the table above too.
            EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.error) << c.text;
        }
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace ps::author
