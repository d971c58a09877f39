/*
 * Small hand-made tables go through the level lookup and the table checks, and the answers are
 * compared with figures that can be worked out by hand. ResolveLevel turns a level number into a
 * table level, and the waves, brick range and moves are expected from the rows of that table
 * level. CheckLevelTables gets faulty tables and must name the fault, while WhyNoLevel must name
 * the entry that keeps one level shut. The ends of int recur because band arithmetic that counts
 * past them would wrap round.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "rules/colours.h"
#include "rules/level_tables.h"

namespace ps {
namespace {

TEST(BrickColours, TagsNameTheirColourAndNothingElse) {
    EXPECT_EQ(BrickColourOfTag("RedSquare"), 0);
    EXPECT_EQ(BrickColourOfTag("BlueSquare"), 1);
    EXPECT_EQ(BrickColourOfTag("YellowSquare"), 2);
    EXPECT_EQ(BrickColourOfTag("GreenSquare"), 3);
    for (const char* other : {"Rainbow", "Bomb", "Coin", "redsquare", ""})
        EXPECT_EQ(BrickColourOfTag(other), -1) << other;
    // Position and index must agree, so that a colour number can pick its entry from kBrickColours
    // directly, as the checks below do with 1 and 2.
    for (int i = 0; i < kBrickColourCount; ++i)
        EXPECT_EQ(kBrickColours[std::size_t(i)].index, i);
    EXPECT_EQ(kBrickColours[1].drawn, (eng::Color{0, 1, 1, 1})) << "blue is drawn cyan";
    EXPECT_EQ(kBrickColours[2].drawn, (eng::Color{1, 235.f / 255.f, 4.f / 255.f, 1}));
}

// Bands: levels 1-100 two waves, 101-145 three, a daily pool 146-150 of four. Brick ranges leave 51-145
// uncovered; moves stop at level 148.
struct Tables {
    std::vector<LevelDataBase> levelDB{{1, 50, 1, 3}, {146, 150, 5, 9}};
    std::vector<SubLevelCountDB> waves{{1, 100, 2}, {101, 145, 3}, {146, 150, 4}};
    MovesDB moves;
    Tables() {
        // Entry 0 belongs to level 1 and holds 101, so a level's moves are its number plus 100 and
        // a lookup that is off by one shows at once. Levels 149 and 150 have no entry and are
        // expected to take the last, 248.
        for (int level = 1; level <= 148; ++level)
            moves.moves.push_back(100 + level);
    }
    LevelTablesView view() const { return {levelDB, waves, moves}; }
};

struct LevelCase {
    const char* name;
    int level;
    // tableLevel is the level whose rows are used. It differs from level once the tables are
    // passed: level 151 is played from the rows of 146.
    int tableLevel, firstWave, subLevelCount;
    std::optional<int> minBlock, maxBlock, moves;
};

class ResolveLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ResolveLevelTest, GivesTheLevelsWavesBricksAndMoves) {
    const LevelCase& c = GetParam();
    Tables t;
    std::optional<LevelParameters> p = ResolveLevel(c.level, t.view());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->levelNumber, c.level);
    EXPECT_EQ(p->tableLevel, c.tableLevel);
    EXPECT_EQ(p->firstWave, c.firstWave);
    EXPECT_EQ(p->subLevelCount, c.subLevelCount);
    EXPECT_EQ(p->minBlockNum, c.minBlock);
    EXPECT_EQ(p->maxBlockNum, c.maxBlock);
    EXPECT_EQ(p->moves, c.moves);
}

// Past level 150 the table level is 146 + (level - 146) % 5. Level 155 gives 9 % 5 = 4, hence 150,
// whose first wave is 336 + 4 * 4 = 352. INT_MAX gives remainder 1, hence 147 with first wave 340
// and 247 moves. Wave 336 itself follows from 100 levels of 2 waves and 45 of 3, which are 335
// waves.
INSTANTIATE_TEST_SUITE_P(
    Levels, ResolveLevelTest,
    ::testing::Values(LevelCase{"First", 1, 1, 1, 2, 1, 3, 101}, LevelCase{"Second", 2, 2, 3, 2, 1, 3, 102},
                      LevelCase{"LastOfItsBand", 100, 100, 199, 2, std::nullopt, std::nullopt, 200},
                      LevelCase{"FirstOfNextBand", 101, 101, 201, 3, std::nullopt, std::nullopt, 201},
                      LevelCase{"NoBrickBandKeepsRange", 60, 60, 119, 2, std::nullopt, std::nullopt, 160},
                      LevelCase{"FirstDaily", 146, 146, 336, 4, 5, 9, 246},
                      LevelCase{"MovesPastTheTableTakeTheLast", 150, 150, 352, 4, 5, 9, 248},
                      LevelCase{"PastTheTablesWrapsToThePool", 151, 146, 336, 4, 5, 9, 246},
                      LevelCase{"PoolTakenInTurn", 155, 150, 352, 4, 5, 9, 248},
                      LevelCase{"YearsOfDailyLevels", 146 + 365 * 40, 146 + (365 * 40) % 5,
                                336 + 4 * ((365 * 40) % 5), 4, 5, 9, 246 + (365 * 40) % 5},
                      LevelCase{"LargestLevel", INT_MAX, 146 + (INT_MAX - 146) % 5,
                                336 + 4 * ((INT_MAX - 146) % 5), 4, 5, 9,
                                std::min(248, 246 + (INT_MAX - 146) % 5)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ResolveLevel, LevelsBelowOneAndEmptyTablesResolveToNothing) {
    Tables t;
    EXPECT_FALSE(ResolveLevel(0, t.view()));
    EXPECT_FALSE(ResolveLevel(-3, t.view()));
    EXPECT_FALSE(ResolveLevel(INT_MIN, t.view()));
    std::vector<LevelDataBase> noBricks;
    std::vector<SubLevelCountDB> noWaves;
    MovesDB noMoves;
    EXPECT_FALSE(ResolveLevel(1, {noBricks, noWaves, noMoves}));
}

// The single band ends at 10, so the cycle is (level - 1) % 10 + 1: level 25 gives 5, whose first
// wave is 1 + 2 * 4 = 9. Level 146 cycles like the others, so its number alone does not make it a
// daily level.
TEST(ResolveLevel, WithoutADailyPoolLevelsPastTheEndCycleThroughAll) {
    std::vector<LevelDataBase> bricks{{1, 10, 2, 4}};
    std::vector<SubLevelCountDB> waves{{1, 10, 2}};
    MovesDB moves;  // empty: no moves to give
    for (auto [level, expected] : {std::pair{11, 1}, {25, 5}, {146, 6}}) {
        auto p = ResolveLevel(level, {bricks, waves, moves});
        ASSERT_TRUE(p) << level;
        EXPECT_EQ(p->tableLevel, expected) << level;
        EXPECT_EQ(p->firstWave, 1 + 2 * (expected - 1)) << level;
        EXPECT_FALSE(p->moves) << level;
    }
}

// Tables that reach the largest level number are checked band by band, not level by level.
TEST(CheckLevelTables, TablesUpToTheLargestIntAreCheckedAtOnce) {
    std::vector<LevelDataBase> bricks{{1, INT_MAX, 1, 2}};
    std::vector<SubLevelCountDB> waves{{1, INT_MAX, 1}};
    MovesDB moves{{5}};
    EXPECT_EQ(CheckLevelTables({bricks, waves, moves}),
              std::vector<std::string>{"movesDB: 1 entries for 2147483647 levels"});
    // With one wave a level, the first wave equals the level number, here the largest an int can
    // hold.
    EXPECT_EQ(ResolveLevel(INT_MAX, {bricks, waves, moves})->firstWave, INT_MAX);

    // Three bands of about 2^62 waves each: the count saturates instead of wrapping round, and a band of
    // negative waves counts none.
    std::vector<SubLevelCountDB> absurd(3, {INT_MIN, -1, INT_MAX});
    // One band has 2^31 levels of 2^31 - 1 waves, just under the cap of 2^62 - 1, and the second
    // already goes over it. A sum held at half the range can take another amount of that size
    // without overflowing.
    EXPECT_EQ(WavesThrough(INT_MAX, absurd), LLONG_MAX / 2);
    EXPECT_EQ(WavesThrough(10, {{1, 5, 2}, {6, 10, -7}}), 10);
}

TEST(ResolveLevel, ALevelInABandWithoutWavesIsNotPlayable) {
    std::vector<LevelDataBase> bricks;
    // The band 4 to 6 does hold level 5, so finding a band is not enough: its wave count must be
    // above 0 as well.
    std::vector<SubLevelCountDB> waves{{1, 3, 2}, {4, 6, 0}};
    MovesDB moves{{10, 10, 10, 10, 10, 10}};
    EXPECT_TRUE(ResolveLevel(3, {bricks, waves, moves}));
    EXPECT_FALSE(ResolveLevel(5, {bricks, waves, moves}));
}

TEST(ResolveLevel, ABandsAmmunitionRangeComesWithItsBricks) {
    // The fifth and sixth numbers are the ammunition range with its upper end exclusive, so 4 and
    // 7 stand for 4, 5 or 6.
    std::vector<LevelDataBase> bricks{{1, 2, 1, 2, 4, 7}, {3, 4, 3, 5}};
    std::vector<SubLevelCountDB> waves{{1, 4, 1}};
    MovesDB moves{{9, 9, 9, 9}};
    auto first = ResolveLevel(2, {bricks, waves, moves});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->minGrenades, 4);
    EXPECT_EQ(first->maxGrenades, 7);
    auto second = ResolveLevel(3, {bricks, waves, moves});
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->minGrenades) << "0 and 0 leave the controller's own range";
    EXPECT_FALSE(second->maxGrenades);
    // A range left at 0 and 0 counts as not given and is no fault, whereas 4 and 4 is reported as
    // an empty range.
    EXPECT_TRUE(CheckLevelTables({bricks, waves, moves}).empty());
}

// A level that cannot be opened says which entry of the tables is at fault.
TEST(WhyNoLevel, NamesTheWaveCountEntryAtFault) {
    const std::vector<LevelDataBase> bricks{{1, 10, 1, 3}};
    const MovesDB moves{{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}};
    struct Case {
        int sublevel;
        const char* says;
    };
    // Level 4 lies in the second band each time. With INT_MAX waves a level its first wave would
    // be 1 + 2 * 2 + INT_MAX, which no int can hold, so a positive count can be at fault too.
    for (const Case& c : {Case{-1, "/subLevelCountDB/1/sublevel: levels 3 to 10 have -1 waves"},
                          Case{0, "/subLevelCountDB/1/sublevel: levels 3 to 10 have 0 waves"},
                          Case{INT_MAX, "/subLevelCountDB/1/sublevel: 2147483647 waves a level"}}) {
        const std::vector<SubLevelCountDB> waves{{1, 2, 2}, {3, 10, c.sublevel}};
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the text.
        EXPECT_EQ(WhyNoLevel(4, {bricks, waves, moves}).rfind(c.says, 0), 0u)
            << WhyNoLevel(4, {bricks, waves, moves});
        EXPECT_EQ(WhyNoLevel(2, {bricks, waves, moves}), "") << "the levels before it still open";
    }
    const std::vector<SubLevelCountDB> waves{{1, 10, 2}};
    EXPECT_EQ(WhyNoLevel(0, {bricks, waves, moves}),
              "/subLevelCountDB: no band holds level 0 (levels start at 1)");
}

struct BadTables {
    const char* name;
    std::vector<LevelDataBase> levelDB;
    std::vector<SubLevelCountDB> waves;
    std::vector<int> moves;
    const char* problem;
};

class CheckLevelTablesTest : public ::testing::TestWithParam<BadTables> {};

TEST_P(CheckLevelTablesTest, NamesTheFault) {
    const BadTables& b = GetParam();
    MovesDB moves{b.moves};
    std::vector<std::string> problems = CheckLevelTables({b.levelDB, b.waves, moves});
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const auto& p : problems)
        found = found || p.find(b.problem) != std::string::npos;
    EXPECT_TRUE(found) << b.problem << " not in: " << ::testing::PrintToString(problems);
}

// Bands must follow on without gap or overlap: after 1 to 2 the next starts at 3, after 1 to 3 at
// 4. A moves table shorter than the levels is a fault here, although ResolveLevel makes do with
// its last entry. In BrickGapFarOut the first two brick bands overlap, and the gap after
// 2000000000 must still be found.
INSTANTIATE_TEST_SUITE_P(
    Faults, CheckLevelTablesTest,
    ::testing::Values(
        BadTables{"Gap",
                  {{1, 4, 1, 2}},
                  {{1, 2, 1}, {4, 4, 1}},
                  {5, 5, 5, 5},
                  "subLevelCountDB[1]: starts at level 4, expected 3"},
        BadTables{"Overlap",
                  {{1, 4, 1, 2}},
                  {{1, 3, 1}, {3, 4, 1}},
                  {5, 5, 5, 5},
                  "subLevelCountDB[1]: starts at level 3, expected 4"},
        BadTables{"NoWaves", {{1, 2, 1, 2}}, {{1, 2, 0}}, {5, 5}, "subLevelCountDB[0]: has no waves"},
        BadTables{"NoBands", {}, {}, {}, "subLevelCountDB: no bands"},
        BadTables{"BrickGap", {{1, 1, 1, 2}}, {{1, 2, 1}}, {5, 5}, "levelDB: no band holds level 2"},
        BadTables{"BrickRange", {{1, 2, 4, 2}}, {{1, 2, 1}}, {5, 5}, "levelDB[0]: brick numbers 4 to 2"},
        BadTables{"AmmunitionRange",
                  {{1, 2, 1, 2, 4, 4}},
                  {{1, 2, 1}},
                  {5, 5},
                  "levelDB[0]: ammunition 4 up to 4 (exclusive) is not a range of positive numbers"},
        BadTables{"ShortMoves", {{1, 2, 1, 2}}, {{1, 2, 1}}, {5}, "movesDB: 1 entries for 2 levels"},
        BadTables{"NoMoves", {{1, 2, 1, 2}}, {{1, 2, 1}}, {5, 0}, "movesDB: level 2 has no moves"},
        // A band ending at the largest int: the next start does not wrap round to the smallest.
        BadTables{"PastTheLargestInt",
                  {{1, INT_MAX, 1, 2}},
                  {{1, INT_MAX, 1}, {INT_MIN, INT_MIN, 1}},
                  {5},
                  "subLevelCountDB[1]: starts at level -2147483648, expected 2147483648"},
        BadTables{"BrickGapFarOut",
                  {{1, 5, 1, 2}, {3, 2000000000, 1, 2}, {2000000002, INT_MAX, 1, 2}},
                  {{1, INT_MAX, 1}},
                  {5},
                  "levelDB: no band holds level 2000000001"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ps
