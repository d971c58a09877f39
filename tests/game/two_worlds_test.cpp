// Two game worlds in one process never touch each other: a level played by the autoplayer (as
// `--level N --autoplay --seed S` plays it) ends with the same line whether it runs alone or at the same
// time as another level on another thread. Built under ThreadSanitizer too (scripts/test.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/game_app.h"

namespace ps {
namespace {

struct LevelRun {
    int level;
    std::uint64_t seed;
};

// The waves of this build, or those of another build of the same sources (the sanitizer build borrows
// them rather than building the level generator again).
std::filesystem::path Waves() {
    const char* dir = std::getenv("PENTASHOT_WAVES_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                          : std::filesystem::path(PENTASHOT_BUILD_STREAMING_DIR);
}

std::string Play(const LevelRun& run, const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pentashot-two-worlds-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    eng::EngineOptions options;
    options.headless = true;
    options.level = run.level;
    options.autoplay = true;
    options.seed = run.seed;
    options.dataDir = dir;
    options.streamingDir = Waves();
    std::string line;
    {
        GameApp app(options);
        app.engine().world().SetPrintLevel(eng::LogLevel::Error);
        line = app.Autoplay().line;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return line;
}

constexpr LevelRun kFirst{3, 3}, kSecond{1, 1};

// One world after another on one thread: nothing the first leaves behind changes the next.
TEST(TwoWorlds, ALevelPlayedAgainAfterAnotherEndsTheSame) {
    const std::string first = Play(kFirst, "first");
    const std::string second = Play(kSecond, "second");
    ASSERT_NE(first.find("\"result\":\"won\""), std::string::npos) << first;
    ASSERT_NE(second.find("\"result\":\"won\""), std::string::npos) << second;
    ASSERT_NE(first, second);
    EXPECT_EQ(Play(kFirst, "first-again"), first);
}

// Disabled while the game's own rooms still keep records in statics (the chosen level, the progress
// record, the online client): two live worlds share those and play each other's level.
TEST(TwoWorlds, TwoLevelsOnTwoThreadsEndExactlyAsEachDoesAlone) {
    const LevelRun first = kFirst, second = kSecond;
    const std::string firstAlone = Play(first, "first-alone");
    const std::string secondAlone = Play(second, "second-alone");
    ASSERT_NE(firstAlone, secondAlone);

    std::string firstBeside, secondBeside;
    std::thread a([&] { firstBeside = Play(first, "first-beside"); });
    std::thread b([&] { secondBeside = Play(second, "second-beside"); });
    a.join();
    b.join();
    EXPECT_EQ(firstBeside, firstAlone);
    EXPECT_EQ(secondBeside, secondAlone);
}

}  // namespace
}  // namespace ps
