/*
 * Checks the curve that gives each level a target share of wins, by loading small JSON files
 * written for the purpose. A good file is compared level by level with sums done by hand, and a
 * bad one must be refused with an error that starts with the file and the place inside it. The
 * last test loads the curve from the source content, which must give a target for levels 1 to 175.
 */
#include "win_rate_curve.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ps::author {
namespace {

std::filesystem::path CurveFile(const std::string& text) {
    // The process id keeps test processes running side by side off each other's file; a second
    // call in the same process overwrites the first.
    auto file =
        std::filesystem::temp_directory_path() / ("curve-test-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << text;
    return file;
}

TEST(WinRateCurve, StretchesRunStraightWithASawtoothOfHardLevelsAndEasyOnesAfter) {
    auto file = CurveFile(R"({"profile": "casual", "stretches": [
        {"from": 1, "to": 10, "start": 0.95, "end": 0.9},
        {"from": 11, "to": 31, "start": 0.8, "end": 0.6, "every": 5, "harder": 0.2, "easier": 0.1}]})");
    WinRateCurve curve = LoadWinRateCurve(file);
    std::filesystem::remove(file);
    EXPECT_EQ(curve.profile, "casual");
    struct Case {
        int level;
        float target;
    };
    // The second stretch falls by 0.2 over 20 levels, 0.01 a level. Level 15 is a hard one: 0.76 -
    // 0.2 = 0.56. Level 16, just after it, is eased: 0.75 + 0.1 = 0.85, and so is 31, after the
    // hard 30: 0.6 + 0.1 = 0.7.
    for (Case c : {Case{1, 0.95f}, Case{10, 0.9f}, Case{11, 0.8f}, Case{14, 0.77f}, Case{15, 0.56f},
                   Case{16, 0.85f}, Case{20, 0.51f}, Case{31, 0.7f}})
        EXPECT_NEAR(*curve.Target(c.level), c.target, 1e-5) << c.level;
    EXPECT_FALSE(curve.Target(32));
    EXPECT_FALSE(curve.Target(0));
}

TEST(WinRateCurve, ABadCurveNamesFileAndPlace) {
    struct Case {
        const char* text;
        const char* where;
    };
    for (Case c : {
             Case{R"({"stretches": [{"from": 1, "to": 2, "start": 0.5}]})", ": /profile: "},
             Case{R"({"profile": "x", "stretches": [{"from": 2, "to": 3, "start": 0.5}]})",
                  ": /stretches/0/from: "},
             Case{R"({"profile": "x", "stretches": [{"from": 1, "to": 3, "start": 1.5}]})",
                  ": /stretches/0/start: "},
             Case{R"({"profile": "x", "stretches": [{"from": 1, "to": 3, "start": 0.5, "harder": 0.1}]})",
                  ": /stretches/0/every: "},
             Case{R"({"profile": "x", "stretches": [{"from": 1, "to": 3, "start": 0.5},
                    {"from": 3, "to": 4, "start": 0.5}]})",
                  ": /stretches/1/from: "},
             Case{R"({"profile": "x", "stretches": [{"from": 1, "to": "3", "start": 0.5}]})",
                  ": /stretches/0/to: "},
             Case{"[", ": /: "},
         }) {
        auto file = CurveFile(c.text);
        try {
            LoadWinRateCurve(file);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            // EXPECT, not ASSERT, so that a mismatch still reaches the removal below; rfind from
            // position 0 matches only at the start.
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + c.where, 0), 0u) << e.what();
        }
        std::filesystem::remove(file);
    }
}

TEST(WinRateCurve, TheShippedCurveCoversEveryLevelAndTeachesFirst) {
    WinRateCurve curve =
        LoadWinRateCurve(std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Levels/WinRateCurve.json");
    EXPECT_EQ(curve.profile, "casual");
    for (int level = 1; level <= 175; ++level) {
        ASSERT_TRUE(curve.Target(level)) << level;
        if (level <= 10) {
            EXPECT_GE(*curve.Target(level), 0.9f) << level;
        }
    }
}

}  // namespace
}  // namespace ps::author
