/*
 * Tests how results of automated play become a balance report. Single output lines are parsed into
 * plays, plays are grouped into a row per level, and rows are summarised per band of levels. The
 * same rows are then written as CSV, JSON and a picture. The expected figures come from four small
 * hand-made levels.
 */
#include "balance_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ps::author {
namespace {

TEST(BalanceReport, ReadsTheGamesAutoplayLineAndRefusesAnythingElse) {
    auto r = ParsePlayLine(
        R"({"level":12,"result":"won","waves_cleared":3,"moves_used":17,"frames":4000,"coins":30,"turns_lost":2})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->level, 12);
    EXPECT_TRUE(r->won);
    EXPECT_EQ(r->wavesCleared, 3);
    EXPECT_EQ(r->movesUsed, 17);
    EXPECT_EQ(r->coins, 30);
    EXPECT_EQ(r->turnsLost, 2);
    // The counts may be absent, so a line with only the level, the result and the waves is still
    // accepted.
    auto lost = ParsePlayLine(R"({"level":3,"result":"lost","waves_cleared":1})");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->won);
    // Refused here are an empty line, plain log text, a level that is not a number, and valid JSON
    // that is not an object.
    for (const char* bad : {"", "Objects loaded from XML file", R"({"level":"x","result":"won"})", "[1,2]"})
        EXPECT_FALSE(ParsePlayLine(bad)) << bad;
}

TEST(BalanceReport, LevelsUnderTheirBandsTargetAreCountedPerBand) {
    // Every play uses 15 of 20 moves, and a lost play also loses 4 turns, so the averages below
    // are easy to work out.
    auto row = [](int level, float target, std::vector<bool> wins) {
        LevelRow r;
        r.level = level;
        r.levelMoves = 20;
        r.target = target;
        for (bool w : wins)
            r.plays.push_back({.level = level, .won = w, .movesUsed = 15, .turnsLost = w ? 0 : 4});
        return r;
    };
    // The win rates are 4/4, 3/4, 1/2 and 0/2. The first two levels fall in band 1-10 and the
    // others in band 11-20.
    std::vector<LevelRow> rows = {row(1, 0.9f, {true, true, true, true}),
                                  row(2, 0.9f, {true, false, true, true}), row(11, 0.5f, {true, false}),
                                  row(12, 0.5f, {false, false})};
    // A rate of 0.5 against a target of 0.5 passes, so the target itself is enough.
    EXPECT_TRUE(rows[2].meetsTarget());
    EXPECT_FALSE(rows[1].meetsTarget());
    EXPECT_FLOAT_EQ(rows[1].movesLeftWhenWon(), 5);
    auto bands = SummariseBands(rows, {{1, 10}, {11, 20}, {21, 30}});
    ASSERT_EQ(bands.size(), 2u) << "a band without plays is left out";
    EXPECT_EQ(bands[0].plays, 8);
    EXPECT_EQ(bands[0].wins, 7);
    EXPECT_EQ(bands[0].levelsUnderTarget, 1);
    EXPECT_FLOAT_EQ(bands[0].lowestWinRate, 0.75f);
    // Only level 12 misses the target, since level 11 meets it exactly.
    EXPECT_EQ(bands[1].levelsUnderTarget, 1);
    EXPECT_FLOAT_EQ(bands[1].lowestWinRate, 0);

    std::string csv = ReportCsv(rows);
    EXPECT_EQ(
        csv.substr(0, csv.find('\n')),
        "level,plays,wins,win_rate,target,waves,waves_cleared,moves,moves_used,moves_left_when_won,coins,"
        "turns_lost");
    EXPECT_NE(csv.find("\n2,4,3,0.750,0.90,"), std::string::npos) << csv;
    // One of level 2's four plays lost 4 turns to a spent colour: a mean of 1 per play.
    std::string level2 = csv.substr(csv.find("\n2,") + 1);
    level2 = level2.substr(0, level2.find('\n'));
    EXPECT_EQ(level2.substr(level2.rfind(',') + 1), "1.00") << level2;
    // Only level 2 averages 1.0; levels 11 and 12 give 2 and 4, and the bands 0.5 and 3.
    EXPECT_NE(ReportJson(rows, bands).find("\"turns_lost\": 1.0"), std::string::npos);

    auto png =
        std::filesystem::temp_directory_path() / ("balance-test-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WriteWinRatePicture(rows, png));
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with one byte followed by these three letters. The buffer starts as zeros,
    // so a file that is too short fails the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace ps::author
