// The executable's command-line contract, run as a separate process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run_command.h"

namespace {

using ps::test::ProcessResult;
using ps::test::RunCommand;

// PENTASHOT_BINARY comes from the build. The flags are one string, and the tests append folder
// paths to it as they are, without quotes.
ProcessResult Pentashot(const std::string& flags) {
    return RunCommand(PENTASHOT_BINARY, flags);
}
ProcessResult Author(const std::string& flags) {
    return RunCommand(PENTASHOT_AUTHOR_BINARY, flags);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives a path but does not create the folder, so a test that writes there first has to make it.
// The process id keeps test processes that run side by side apart: "frames" in process 4321 gives
// pentashot-cli-frames-4321. Asking twice for one name in a process gives the same path and erases
// what was there.
std::string TempDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pentashot-cli-" + name + "-" + std::to_string(::getpid()));
    // Process ids are used again, and a test that stops at a failed ASSERT leaves its folder
    // behind, so an old one may be in the way.
    std::filesystem::remove_all(dir);
    return dir.string();
}

TEST(Cli, HeadlessFramesRunAndKeepTheStoreInTheDataDir) {
    std::string dir = TempDir("frames");
    EXPECT_EQ(Pentashot("--headless --frames 30 --data-dir " + dir).status, 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "store.sqlite3"));
    std::filesystem::remove_all(dir);
}

TEST(Cli, HelpListsTheFlagsAndBadFlagsAreRefused) {
    ProcessResult help = Pentashot("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--frames", "--data-dir", "--seed", "--level", "--autoplay"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    // Here --frames lacks its number. Status 2 stands for a wrong command line, while a run that
    // starts and then fails exits with 1, as in the cue file test below.
    EXPECT_EQ(Pentashot("--frames").status, 2);
    EXPECT_EQ(Pentashot("--no-such-flag").status, 2);
}

TEST(Cli, AutoplayPrintsOneResultLineAndRepeatsWithItsSeed) {
    // Each run gets its own data folder, so nothing the first one stores can change the second
    // one's result.
    std::string a = TempDir("auto-a"), b = TempDir("auto-b");
    ProcessResult first = Pentashot("--headless --level 1 --autoplay --seed 7 --data-dir " + a);
    ProcessResult second = Pentashot("--headless --level 1 --autoplay --seed 7 --data-dir " + b);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check: 0
    // on a match, npos otherwise.
    EXPECT_EQ(first.out.rfind("{\"level\":1,\"result\":\"", 0), 0u) << first.out;
    for (const char* key : {"\"waves_cleared\":", "\"moves_used\":", "\"frames\":", "\"coins\":"})
        EXPECT_NE(first.out.find(key), std::string::npos) << key;
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

TEST(Cli, WavesAreReproducibleForASeedAndPassTheSnapshotCheck) {
    std::string a = TempDir("waves-a"), b = TempDir("waves-b"), c = TempDir("waves-c");
    // These are ASSERTs because the loop below reads the files the commands should have written.
    ASSERT_EQ(Author("waves --seed 5 --out " + a).status, 0);
    ASSERT_EQ(Author("waves --seed 5 --out " + b).status, 0);
    ASSERT_EQ(Author("waves --seed 6 --out " + c).status, 0);
    int files = 0, differentSeedDiffers = 0;
    for (auto& entry : std::filesystem::directory_iterator(a)) {
        auto name = entry.path().filename();
        ++files;
        // ReadAll gives an empty string for a file it cannot open, so a wave absent from the
        // second folder shows up as a difference.
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(std::filesystem::path(b) / name)) << name;
        if (ReadAll(entry.path()) != ReadAll(std::filesystem::path(c) / name)) ++differentSeedDiffers;
    }
    EXPECT_GT(files, 145) << "every level has at least one wave";
    // Two seeds may happen to agree on some waves, so only more than half must differ: of 146
    // files, at least 74.
    EXPECT_GT(differentSeedDiffers, files / 2);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(a) / "savefile1.xml"));
    EXPECT_EQ(Author("snapshot --check " + a).status, 0);
    for (auto& d : {a, b, c})
        std::filesystem::remove_all(d);
}

// A cue file the game cannot read is named with its line, and the run fails rather than playing on
// silently.
TEST(Cli, ACueFileWithANumberPastADoubleFailsTheRunAndSaysWhere) {
    const std::filesystem::path dir = TempDir("cues");
    // The copy below creates its target folder but not that folder's parents, so the parent has to
    // exist first.
    std::filesystem::create_directories(dir);
    std::filesystem::copy(PENTASHOT_SOURCE_CONTENT_DIR, std::filesystem::path(dir) / "content",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path cues = std::filesystem::path(dir) / "content" / "Audio" / "cues.json";
    std::string text = ReadAll(cues);
    // The text replaced is exactly 12 characters long. Should cues.json no longer contain it, find
    // gives npos and replace throws, so the test cannot go on with an unchanged file. The new
    // number is valid JSON grammar but beyond a double's largest value, about 1.8e308. No line
    // break is added, so the entry keeps the line that the message below must name.
    text.replace(text.find("\"version\": 1"), 12, "\"version\": 1e400");
    // The stream is a temporary that is flushed and closed at the end of this statement, before
    // the game opens the file.
    std::ofstream(cues, std::ios::binary | std::ios::trunc) << text;
    ProcessResult run =
        RunCommand(PENTASHOT_BINARY,
                   "--headless --frames 5 --content " + (std::filesystem::path(dir) / "content").string() +
                       " --data-dir " + (std::filesystem::path(dir) / "data").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cues.json: /: not valid JSON at line 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the run played without its sounds"), std::string::npos) << run.err;
    std::filesystem::remove_all(dir);
}

TEST(Cli, TheAutoplayerPlaysByTheProfileItIsGiven) {
    std::string a = TempDir("bot-a"), b = TempDir("bot-b");
    ProcessResult casual =
        Pentashot("--headless --level 12 --autoplay --bot casual --seed 3 --data-dir " + a);
    ProcessResult expert =
        Pentashot("--headless --level 12 --autoplay --bot expert --seed 3 --data-dir " + b);
    EXPECT_EQ(casual.out.rfind("{\"level\":12,\"result\":\"", 0), 0u) << casual.out;
    // Level and seed are the same in both runs, so a difference in the result line comes from the
    // profile.
    EXPECT_NE(casual.out, expert.out) << "a player who sees less and aims worse plays differently";
    ProcessResult unknown = Pentashot("--headless --level 1 --autoplay --bot wizard --data-dir " + a);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("/profiles/wizard: no such profile"), std::string::npos) << unknown.err;
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

TEST(AuthorCli, EveryCommandAnswersHelpOnStandardOutputAndExitsZero) {
    for (const char* command : {"generate", "balance", "layouts", "snapshot", "waves"}) {
        ProcessResult help = Author(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        // Only standard output is searched, so a usage text printed as an error would fail here.
        EXPECT_EQ(help.out.rfind(std::string("usage: pentashot-author ") + command, 0), 0u) << help.out;
    }
    EXPECT_EQ(Author("--help").status, 0);
}

// A tool writes waves only where it is told: no folder given is a usage error, not the build's folder.
TEST(AuthorCli, WaveWritersNeedAFolder) {
    for (const char* command : {"generate", "waves --seed 2", "generate --check"}) {
        ProcessResult run = Author(command);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_NE(run.err.find("--out DIR, or --shipped"), std::string::npos) << run.err;
    }
}

TEST(AuthorCli, LayoutSizesAreCheckedBeforeTheyAreMultiplied) {
    // 46341 squared is 2147488281, just past the largest 32-bit int, 2147483647. Next come
    // negative and zero sides, then areas of 66 and 61 cells, where the 20x3 accepted below has
    // 60, and last malformed texts: a trailing x, a missing width and a single number.
    for (const char* rect : {"46341x46341", "-6x10", "6x-10", "0x5", "6x11", "61x1", "6x10x", "x10", "6"}) {
        ProcessResult run = Author(std::string("layouts --count --rect ") + rect);
        EXPECT_EQ(run.status, 2) << rect;
        EXPECT_NE(run.err.find(std::string("--rect ") + rect + ": "), std::string::npos) << run.err;
    }
    ProcessResult small = Author("layouts --count --rect 20x3");
    EXPECT_EQ(small.status, 0);
    // A rectangle with unequal sides has four symmetries (itself, two mirrorings and the half
    // turn), and 2 times 4 gives the 8 counted.
    EXPECT_EQ(small.out, "8 tilings\n");  // 2 up to the rectangle's symmetries
}

}  // namespace
