/*
 * Tests the way from one line of autoplay output to a balance report. ParsePlayLine turns a line
 * into a play, and plays gathered in a LevelRow give a win rate, whose interval is set against the
 * level's target to reach a verdict. SummariseBands groups such rows by level range, and the CSV,
 * JSON and picture writers present them. Most tests build their rows with Row, so the expected
 * figures follow from its fixed numbers.
 */
#include "balance_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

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
    // Counters such as moves_used and coins are absent here, and the line still has to parse.
    auto lost = ParsePlayLine(R"({"level":3,"result":"lost","waves_cleared":1})");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->won);
    // The refused inputs are an empty line, ordinary log text, a level of the wrong type, and
    // valid JSON that is not an object.
    for (const char* bad : {"", "Objects loaded from XML file", R"({"level":"x","result":"won"})", "[1,2]"})
        EXPECT_FALSE(ParsePlayLine(bad)) << bad;
}

// The first wins plays are won and the rest lost, so wins must not exceed plays. Won plays use 15
// of 20 moves, which leaves 5, and lost plays carry 4 lost turns; the report tests below count on
// these numbers.
LevelRow Row(int level, float target, int wins, int plays) {
    LevelRow r;
    r.level = level;
    r.levelMoves = 20;
    r.target = target;
    for (int i = 0; i < plays; ++i)
        r.plays.push_back({.level = level, .won = i < wins, .movesUsed = 15, .turnsLost = i < wins ? 0 : 4});
    return r;
}

TEST(BalanceReport, WinIntervalsAreWilsonsScoreIntervals) {
    struct Case {
        int wins, plays;
        float low, high;
    };
    // Reference values of the 95% Wilson interval.
    for (Case c : {Case{0, 10, 0.f, 0.2775f}, Case{5, 10, 0.2366f, 0.7634f}, Case{10, 10, 0.7225f, 1.f},
                   Case{20, 100, 0.1333f, 0.2888f}, Case{0, 0, 0.f, 1.f}}) {
        Interval i = WinInterval(c.wins, c.plays);
        EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << "/" << c.plays;
        EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << "/" << c.plays;
    }
}

TEST(BalanceReport, ALevelFailsWhenItsIntervalLeavesTheToleranceOrItWinsNothing) {
    struct Case {
        float target;
        int wins, plays;
        Verdict expected;
    };
    // The tolerance is 15 points either side of the target, and a level fails when its interval
    // lies wholly outside it. With 1 win in 3 the interval is about 6-79%, which overlaps 5-35%,
    // so so few plays do not condemn the level.
    for (Case c : {
             Case{0.5f, 10, 20, Verdict::ok},
             Case{0.9f, 20, 20, Verdict::ok},       // interval 84-100%, inside 75-100%
             Case{0.9f, 10, 20, Verdict::tooHard},  // interval 30-70%, wholly under 75%
             Case{0.3f, 20, 20, Verdict::tooEasy},  // interval 84-100%, wholly over 45%
             Case{0.3f, 13, 20, Verdict::ok},       // interval 43-82% still reaches 45%
             Case{0.05f, 0, 100, Verdict::noWins},  // close to its target, but a level nobody wins fails
             Case{0.2f, 1, 3, Verdict::ok},
         }) {
        LevelRow r = Row(1, c.target, c.wins, c.plays);
        EXPECT_EQ(r.verdict(), c.expected) << c.target << " " << c.wins << "/" << c.plays;
    }
}

TEST(BalanceReport, BandsCountTheirLevelsOffTargetAndTheFilesCarryIntervalsWithoutFloatNoise) {
    // Levels 1 and 2 fall in the first band and 11 and 12 in the second, while nothing falls in
    // 21-30. The first band then holds 4 + 4 = 8 plays with 4 wins, and level 2 is the one off
    // target.
    std::vector<LevelRow> rows = {Row(1, 0.9f, 4, 4), Row(2, 0.9f, 0, 4), Row(11, 0.5f, 1, 2),
                                  Row(12, 0.55f, 2, 3)};
    EXPECT_FLOAT_EQ(rows[0].movesLeftWhenWon(), 5);
    auto bands = SummariseBands(rows, {{1, 10}, {11, 20}, {21, 30}});
    ASSERT_EQ(bands.size(), 2u) << "a band without plays is left out";
    EXPECT_EQ(bands[0].plays, 8);
    EXPECT_EQ(bands[0].wins, 4);
    EXPECT_EQ(bands[0].levelsOffTarget, 1);
    EXPECT_FLOAT_EQ(bands[0].lowestWinRate, 0);
    EXPECT_EQ(bands[1].levelsOffTarget, 0);
    EXPECT_FLOAT_EQ(bands[1].lowestTarget, 0.5f);
    EXPECT_FLOAT_EQ(bands[1].highestTarget, 0.55f);

    std::string csv = ReportCsv(rows);
    EXPECT_EQ(
        csv.substr(0, csv.find('\n')),
        "level,plays,wins,win_rate,target,waves,waves_cleared,moves,moves_used,moves_left_when_won,coins,"
        "turns_lost,win_rate_low,win_rate_high,verdict");
    // Level 2 also lies wholly under its tolerance, as its interval ends at 0.490 and 0.9 - 0.15 =
    // 0.75, yet the verdict reads "no wins": that verdict goes before too hard. Moves left when
    // won is 0.00 because there is no won play to average.
    EXPECT_NE(csv.find("\n2,4,0,0.000,0.90,0,0.00,20,15.00,0.00,0.00,4.00,0.000,0.490,no wins\n"),
              std::string::npos)
        << csv;

    std::string json = ReportJson(rows, bands);
    // Widened to double and printed in full, 0.9f would read 0.8999999761581421, so the writer has
    // to shorten it.
    EXPECT_NE(json.find("\"target\": 0.9,"), std::string::npos) << "0.9f is written as 0.9";
    EXPECT_NE(json.find("\"win_rate\": 0.667,"), std::string::npos);
    EXPECT_NE(json.find("\"verdict\": \"no wins\""), std::string::npos);
    EXPECT_EQ(json.find("0000000"), std::string::npos) << json;
    EXPECT_EQ(json.find("9999999"), std::string::npos) << json;
}

// A level that wins nothing has no bar: the picture marks it in red under the axis, where an on-target
// level has nothing.
TEST(BalanceReport, ThePictureMarksALevelWithNoWinsUnderItsAxis) {
    // The process id keeps test runs going on at the same time from writing to one another's
    // picture.
    auto png =
        std::filesystem::temp_directory_path() / ("balance-test-" + std::to_string(::getpid()) + ".png");
    std::vector<LevelRow> rows = {Row(1, 0.9f, 4, 4), Row(2, 0.5f, 0, 4)};
    ASSERT_TRUE(WriteWinRatePicture(rows, png));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 has four bytes per pixel whatever format the PNG loads as, which lets the lookup
    // below treat pixels as Uint32 and use pitch / 4 as the row length.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Takes the index in rows, not the level number: column 1 is level 2, read at x = 64 + 6 + 3 =
    // 73, inside its 6-pixel slot. The scan starts at y = 342 to stay clear of the axis itself.
    auto redUnderAxis = [&](int column) {
        // The plot's layout: 64 pixels to the left of the first bar, 6 per level, the axis at y = 340.
        int x = 64 + column * 6 + 3;
        for (int y = 342; y < 350; ++y) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b, &a);
            if (r > 180 && g < 80 && b < 80) return true;
        }
        return false;
    };
    EXPECT_FALSE(redUnderAxis(0));
    EXPECT_TRUE(redUnderAxis(1));
    SDL_FreeSurface(s);
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace ps::author
