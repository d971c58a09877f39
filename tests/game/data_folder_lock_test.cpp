// One game per data folder, across processes: a second game on a folder in use says so, fails, and
// leaves the folder as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/store/folder_lock.h"
#include "run_command.h"

// POSIX leaves this declaration to the program. It has to stand outside the unnamed namespace,
// where it would declare a different variable, private to this file.
extern char** environ;

namespace {

using ps::test::ProcessResult;
using ps::test::RunCommand;

std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pentashot-lock-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Two frames let a game that gets the folder end by itself, so its exit status can be read.
ProcessResult Pentashot(const std::filesystem::path& dir) {
    return RunCommand(PENTASHOT_BINARY, "--headless --frames 2 --data-dir " + dir.string());
}

TEST(DataFolderLock, AGameOnAFolderInUseSaysSoExitsNonZeroAndTouchesNothing) {
    const std::filesystem::path dir = TempDir("held");
    std::string error;
    // TempDir has removed the folder, so Take must also work where none exists yet. The lock lasts
    // as long as this object, until the reset below.
    auto held = eng::FolderLock::Take(dir, error);
    ASSERT_TRUE(held) << error;
    EXPECT_FALSE(eng::FolderLock::Take(dir, error)) << "the lock is exclusive within a process too";

    ProcessResult second = Pentashot(dir);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another PentaShot is already running on the data folder " + dir.string()),
              std::string::npos)
        << second.err;
    // The name check rules out other files, and the count also proves that the lock file is there.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename(), eng::FolderLock::kFileName);
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no store was made";

    held.reset();
    EXPECT_EQ(Pentashot(dir).status, 0) << "the folder is free again once the holder ends";
    std::filesystem::remove_all(dir);
}

// Two games, the first still running when the second starts.
TEST(DataFolderLock, TheSecondOfTwoGamesIsRefusedWhileTheFirstRuns) {
    const std::filesystem::path dir = TempDir("two");
    std::string binary = PENTASHOT_BINARY, dataDir = dir.string();
    // posix_spawn wants pointers to writable characters, hence arrays instead of literals. The
    // frame count only has to outlast the test: even at 1000 frames a second it takes over 27
    // hours.
    char headless[] = "--headless", frames[] = "--frames", many[] = "100000000", data[] = "--data-dir";
    char* argv[] = {binary.data(), headless, frames, many, data, dataDir.data(), nullptr};
    pid_t first = -1;
    // posix_spawn returns at once with an error number, 0 for success, so this test goes on while
    // the game runs.
    ASSERT_EQ(posix_spawn(&first, binary.c_str(), nullptr, nullptr, argv, environ), 0);
    // The first has the lock once its store exists.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir / "store.sqlite3"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above gives up after 200 tries of 50 ms, about ten seconds, so this tells a started
    // game from a timeout.
    ASSERT_TRUE(std::filesystem::exists(dir / "store.sqlite3"));

    ProcessResult second = Pentashot(dir);
    // Only now, with the second game finished, may the first be stopped.
    kill(first, SIGTERM);
    int raw = 0;
    // Waits for the first game's end, so that it is no longer using the folder when it is removed.
    waitpid(first, &raw, 0);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another PentaShot is already running"), std::string::npos) << second.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
