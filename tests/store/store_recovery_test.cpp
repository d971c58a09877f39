// Files a store cannot trust: refused by Open untouched, moved aside by OpenOrRecover.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "store_test_support.h"

namespace eng {
namespace {

using store_test::RawDb;
using store_test::TempDir;
namespace fs = std::filesystem;

// A missing file gives an empty string rather than an error, so a comparison against saved bytes
// also fails when the file has gone.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the next
// reader sees all the bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// There is no Commit here, yet the newer-format test counts three rows afterwards: callers rely on
// the writes reaching the file once the store goes out of scope.
void MakeStore(const fs::path& path, int keys) {
    auto store = KeyValueStore::Open(path);
    for (int i = 0; i < keys; ++i)
        store->SetString("key" + std::to_string(i), std::string(40, char('a' + i % 26)));
}

// A way to spoil a store file: name labels failures through SCOPED_TRACE, make gets a path in a
// fresh folder where nothing exists yet.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// Built once and shared by two tests, so each make must work from its path alone and be
// repeatable.
const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"text", [](const fs::path& p) { WriteBytes(p, std::string(200, 'x') + "\nnot a database\n"); }},
        {"random bytes",
         [](const fs::path& p) {
             // The fixed seed gives the same bytes on each run, so a failure can be reproduced.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& b : bytes)
                 b = char(rng());
             WriteBytes(p, bytes);
         }},
        {"damaged pages",
         [](const fs::path& p) {
             MakeStore(p, 2000);
             std::string bytes = ReadBytes(p);
             // A failed ASSERT leaves just this lambda, not the test that called it.
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Bytes 4096 to 12287 are overwritten. The first 4096 stay intact, so the file still
             // starts with a valid SQLite header and the damage has to be found further in.
             std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, char(0xA5));
             WriteBytes(p, bytes);
         }},
        {"foreign database",
         [](const fs::path& p) {
             // RawDb opens without SQLITE_OPEN_CREATE, so the file must exist first; SQLite takes
             // an empty file as an empty database.
             WriteBytes(p, "");
             RawDb db(p);
             ASSERT_TRUE(db.Exec("CREATE TABLE scores(name TEXT, points INTEGER)"));
         }},
        {"store without its table",
         [](const fs::path& p) {
             // Dropping the table leaves a sound SQLite file, so an integrity check alone would
             // not reject it.
             MakeStore(p, 1);
             RawDb db(p);
             ASSERT_TRUE(db.Exec("DROP TABLE prefs"));
         }},
    };
    return files;
}

TEST(StoreRecovery, OpenRefusesBadFilesAndLeavesThemAlone) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        fs::path path = dir / "store.sqlite3";
        bad.make(path);
        const std::string before = ReadBytes(path);
        try {
            KeyValueStore::Open(path);
            ADD_FAILURE() << "opened a bad file";
        } catch (const StoreError& e) {
            EXPECT_EQ(StoreError::Reason::Corrupt, e.reason()) << e.what();
            // The message must name the file, so a user can tell which one was refused.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary content.
        EXPECT_TRUE(before == ReadBytes(path)) << "the file was changed";
    }
}

TEST(StoreRecovery, OpenOrRecoverMovesBadFilesAsideAndStartsFresh) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        fs::path path = dir / "store.sqlite3";
        bad.make(path);
        const std::string before = ReadBytes(path);
        LogCapture log;
        {
            // The inner scope closes the fresh store before the file is opened again below, where
            // the value set here must be found.
            auto store = KeyValueStore::OpenOrRecover(path);
            EXPECT_EQ(0u, store->size());
            store->SetInt("FirstSave2", 1);
        }
        EXPECT_TRUE(before == ReadBytes(dir / "store.sqlite3.corrupt-1")) << "the moved file differs";
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, path.string()));
        EXPECT_TRUE(log.Contains("store.sqlite3.corrupt-1"));
        EXPECT_EQ(1, KeyValueStore::Open(path)->GetInt("FirstSave2"));
    }
}

TEST(StoreRecovery, EachRecoveryKeepsEarlierCopies) {
    TempDir dir;
    fs::path path = dir / "store.sqlite3";
    // Each recovery leaves a fresh store at path, which the next round overwrites with new
    // garbage, so every round needs a copy number of its own.
    for (int n = 1; n <= 3; ++n) {
        WriteBytes(path, "garbage " + std::to_string(n) + std::string(600, '#'));
        KeyValueStore::OpenOrRecover(path);
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ("garbage " + std::to_string(n),
                  ReadBytes(dir / ("store.sqlite3.corrupt-" + std::to_string(n))).substr(0, 9));
    // Three recoveries make three copies; a fourth would mean a sound file was moved too.
    EXPECT_FALSE(fs::exists(dir / "store.sqlite3.corrupt-4"));
}

TEST(StoreRecovery, SoundFilesThatCannotBeOpenedAreNotMoved) {
    TempDir dir;
    {
        SCOPED_TRACE("newer format");
        fs::path path = dir / "newer.sqlite3";
        MakeStore(path, 3);
        RawDb(path).Exec("PRAGMA user_version = 7");
        try {
            KeyValueStore::OpenOrRecover(path);
            ADD_FAILURE() << "opened a newer store";
        } catch (const StoreError& e) {
            EXPECT_EQ(StoreError::Reason::NewerFormat, e.reason()) << e.what();
        }
        EXPECT_FALSE(fs::exists(dir / "newer.sqlite3.corrupt-1"));
        EXPECT_EQ("3", RawDb(path).Query("SELECT count(*) FROM prefs"));
    }
    {
        SCOPED_TRACE("a folder in the way");
        fs::path path = dir / "folder.sqlite3";
        // The inner folder makes the obstacle non-empty, so its survival shows that nothing was
        // cleared away to make room.
        fs::create_directories(path / "inside");
        try {
            KeyValueStore::OpenOrRecover(path);
            ADD_FAILURE() << "opened a folder";
        } catch (const StoreError& e) {
            EXPECT_EQ(StoreError::Reason::Io, e.reason()) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_directory(path / "inside"));
    }
    // Root ignores permission bits, so the read-only case would prove nothing there.
    if (geteuid() != 0) {
        SCOPED_TRACE("read-only file");
        fs::path path = dir / "readonly.sqlite3";
        MakeStore(path, 1);
        fs::permissions(path, fs::perms::owner_read);
        EXPECT_THROW(KeyValueStore::OpenOrRecover(path), StoreError);
        EXPECT_FALSE(fs::exists(dir / "readonly.sqlite3.corrupt-1"));
    }
}

}  // namespace
}  // namespace eng
