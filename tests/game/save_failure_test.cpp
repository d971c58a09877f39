// Progress that cannot be saved is never passed off as saved: the run fails, and the player is told.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/game_engine.h"
#include "game/save_warning.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "run_command.h"

namespace {

using ps::test::ProcessResult;
using ps::test::RunCommand;

// Makes saving or starting fail in different ways and checks what the game reports. WriteLock
// blocks the store from a second SQLite connection, a folder put in the store's place keeps it
// from opening, and an empty waves folder stops the level before anything is earned. Most of the
// tests run the executable and read its status and output; the banner test builds the engine in
// this process, so that it can take and release the lock between frames.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pentashot-save-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Another connection holding the store's write lock: every write of the game fails until it lets go.
class WriteLock {
  public:
    // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. A failed open or a
    // busy store only leaves held_ false, so a test has to check held() before it relies on the
    // lock.
    explicit WriteLock(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        // Release() does nothing once held_ is false, so a test may let go early and still leave
        // the destructor to close the connection.
        Release();
        sqlite3_close(db_);
    }
    bool held() const { return held_; }
    void Release() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

ProcessResult Pentashot(const std::string& flags) {
    return RunCommand(PENTASHOT_BINARY, flags);
}

TEST(SaveFailure, AnAutoplayRunWhoseProgressIsLostFailsAndSaysSo) {
    std::filesystem::path dir = TempDir("autoplay");
    // This short run makes the data directory and the store. SQLite can create a missing file but
    // not its missing folder, so WriteLock could not open the store without it.
    ASSERT_EQ(Pentashot("--headless --frames 2 --data-dir " + dir.string()).status, 0);
    WriteLock lock(dir / "store.sqlite3");
    ASSERT_TRUE(lock.held());
    ProcessResult run = Pentashot("--headless --level 1 --autoplay --seed 7 --data-dir " + dir.string());
    // RunCommand returns only after the process has ended, so the lock was held for the whole run.
    lock.Release();
    EXPECT_EQ(run.status, 1);
    // The result line is still printed when the save fails; the loss shows in its "saved" field
    // and in the exit status.
    EXPECT_EQ(run.out.rfind("{\"level\":1,", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(",\"saved\":false}"), std::string::npos) << run.out;

    // The same command with the lock gone succeeds, which ties the failure above to the lock and
    // not to the level or the seed.
    ProcessResult again = Pentashot("--headless --level 1 --autoplay --seed 7 --data-dir " + dir.string());
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find(",\"saved\":true}"), std::string::npos) << again.out;
    std::filesystem::remove_all(dir);
}

TEST(SaveFailure, AStoreThatCannotBeOpenedSaysWhatIsWrongAndWhere) {
    std::filesystem::path dir = TempDir("start");
    std::filesystem::create_directories(dir / "store.sqlite3");  // a folder where the file should be
    // RunCommand throws standard error away, and the message is expected there, so this test opens
    // its own pipe with both streams joined.
    std::string command =
        std::string(PENTASHOT_BINARY) + " --headless --frames 2 --data-dir " + dir.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr)
        err += buffer.data();
    int raw = pclose(pipe);
    // An end by signal becomes -1, so only a regular exit with status 1 passes.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(err.find("cannot start: the player's progress cannot be opened"), std::string::npos) << err;
    EXPECT_NE(err.find((dir / "store.sqlite3").string()), std::string::npos) << err;
    EXPECT_NE(err.find("KB free) must have free space and be writable"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

// With no waves to play, the level stops on its first wave: no progress, and the run fails.
TEST(SaveFailure, AnAutoplayRunOverMissingWavesStopsAndBooksNothing) {
    std::filesystem::path dir = TempDir("nowaves");
    std::filesystem::create_directories(dir / "waves");
    const std::string flags = "--headless --level 1 --seed 7 --waves " + (dir / "waves").string() +
                              " --data-dir " + (dir / "data").string();
    // The first-run progress record, to compare with; a plain run that ends on the stopped level fails.
    EXPECT_EQ(Pentashot(flags + " --frames 5").status, 1);
    // Opens the store anew on each call, between runs of the game, so it reads what is on disk. A
    // missing key shows as -1.
    auto stored = [&] {
        auto store = eng::KeyValueStore::Open(dir / "data" / "store.sqlite3");
        return std::array{store->GetInt("currentLevel", -1), store->GetInt("ReachedLevel", -1),
                          store->GetInt("coinCount", -1)};
    };
    auto before = stored();

    ProcessResult run = Pentashot(flags + " --autoplay");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("{\"level\":1,\"result\":\"stopped\",\"error\":\"", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("savefile1.xml: no such file"), std::string::npos) << run.out;
    // Status 1 comes with "saved":true here: the run fails because the level stopped, not because
    // a write was lost.
    EXPECT_NE(run.out.find(",\"saved\":true}"), std::string::npos) << run.out;
    EXPECT_EQ(stored(), before) << "no wave, no frontier, no coins";
    std::filesystem::remove_all(dir);
}

// In a window the banner shows while writes are unsaved, and goes once the store has caught up.
TEST(SaveFailure, TheBannerShowsWhileProgressIsNotSaved) {
    std::filesystem::path dir = TempDir("banner");
    eng::EngineOptions options;
    options.headless = true;
    options.dataDir = dir;
    auto engine = ps::BuildGameEngine(options);
    eng::World& world = engine->world();
    eng::GameObject* warning = world.Instantiate("Services/SaveWarning", {}, {});
    ASSERT_NE(warning, nullptr);
    auto* component = warning->GetComponent<ps::SaveWarning>();
    ASSERT_NE(component, nullptr);
    eng::GameObject* banner = component->banner.get();
    ASSERT_NE(banner, nullptr);
    // Shows the banner hidden while the store is writable, so its later appearance can be put down
    // to the lock.
    engine->StepFrames(2);
    EXPECT_FALSE(banner->activeSelf());

    // Taken only after the engine has started, so that starting up is not what fails.
    WriteLock lock(dir / "store.sqlite3");
    ASSERT_TRUE(lock.held());
    // The write is made under the lock and stays pending, which hasUnsavedWrites() confirms before
    // the banner is checked.
    eng::PlayerPrefs::SetInt("coinCount", 60);
    engine->StepFrames(2);
    ASSERT_TRUE(engine->store().hasUnsavedWrites());
    EXPECT_TRUE(banner->activeSelf());
    eng::ui::Text* text = component->message.get();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("Progress is not being saved: " + dir.string()), std::string::npos)
        << text->text;

    lock.Release();
    engine->StepFrames(40);  // the store retries every few frames
    EXPECT_FALSE(engine->store().hasUnsavedWrites());
    EXPECT_FALSE(banner->activeSelf());
    // The engine is destroyed before its data directory is deleted, so it no longer works on the
    // store there.
    engine.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
