/*
 * Checks that the store returns a value only under the type it was last written with, and that the
 * file holds what was committed. Writes show in memory at once and reach SQLite on Commit or when
 * the store is destroyed. The parameterised tests put the same expectations to a store in memory,
 * one on file and one reopened from its file. The file tests add a second, raw connection to the
 * same database, to see what is really stored or to hold the write lock. The last tests follow the
 * static PlayerPrefs calls to the store installed for a world.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "store_test_support.h"

namespace eng {
namespace {

using store_test::RawDb;
using store_test::TempDir;
using namespace std::string_literals;

enum class Backend { Memory, File, FileReopened };
const char* Name(Backend b) {
    switch (b) {
        case Backend::Memory:
            return "Memory";
        case Backend::File:
            return "File";
        case Backend::FileReopened:
            return "FileReopened";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new backend lacks a name.
    return "Unknown";
}
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw value,
// so it must stay in the enum's namespace.
void PrintTo(Backend b, std::ostream* out) {
    *out << Name(b);
}

// Gives every test the same store interface whatever sits behind it.
class StoreTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        store_ = GetParam() == Backend::Memory ? KeyValueStore::InMemory() : KeyValueStore::Open(file());
    }
    std::filesystem::path file() const { return dir_ / "store.sqlite3"; }
    // The reopened variant checks every expectation against what a new process would load.
    KeyValueStore& Reloaded() {
        if (GetParam() == Backend::FileReopened) {
            // The old store is closed before the file is opened again, so two stores never share
            // it here. This ends every reference taken from an earlier call: use the one returned
            // and do not keep it across the next call.
            store_.reset();
            store_ = KeyValueStore::Open(file());
        }
        return *store_;
    }
    // Declared before store_, so the store is destroyed, with its last commit, while the directory
    // object still exists.
    TempDir dir_;
    std::unique_ptr<KeyValueStore> store_;
};

// No case below writes any of these three values, so reading one back can only mean that the
// default was used.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = -7.5f;
const char* const kStringDefault = "dflt";

// Each case sets exactly one of the three, the type written last. The other two getters must act
// as if the key were missing.
struct Expect {
    std::optional<int> asInt;  // nullopt: reads as the default
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

// The key is also the label in failure messages. All cases go into one store and are counted at
// the end, so each key must be unique.
struct TypeCase {
    const char* key;
    std::function<void(KeyValueStore&, const std::string& key)> write;
    Expect expect;
};

// Compares bits because -0.0f == 0.0f is true and would hide a lost sign. NaN is tested apart, as
// its exact bits are not part of the expectation.
void ExpectFloat(float expected, float actual) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_EQ(std::bit_cast<std::uint32_t>(expected), std::bit_cast<std::uint32_t>(actual))
            << expected << " vs " << actual;
}

const std::vector<TypeCase>& TypeCases() {
    static const std::vector<TypeCase> cases = {
        {"int", [](auto& s, auto& k) { s.SetInt(k, 42); }, {42, {}, {}}},
        {"float", [](auto& s, auto& k) { s.SetFloat(k, 1.25f); }, {{}, 1.25f, {}}},
        {"numeric string is still a string", [](auto& s, auto& k) { s.SetString(k, "42"); }, {{}, {}, "42"}},
        {"empty string is a value", [](auto& s, auto& k) { s.SetString(k, ""); }, {{}, {}, ""}},
        {"int min", [](auto& s, auto& k) { s.SetInt(k, INT_MIN); }, {INT_MIN, {}, {}}},
        {"int max", [](auto& s, auto& k) { s.SetInt(k, INT_MAX); }, {INT_MAX, {}, {}}},
        {"negative zero", [](auto& s, auto& k) { s.SetFloat(k, -0.0f); }, {{}, -0.0f, {}}},
        {"smallest denormal",
         [](auto& s, auto& k) { s.SetFloat(k, std::numeric_limits<float>::denorm_min()); },
         {{}, std::numeric_limits<float>::denorm_min(), {}}},
        {"infinity",
         [](auto& s, auto& k) { s.SetFloat(k, -std::numeric_limits<float>::infinity()); },
         {{}, -std::numeric_limits<float>::infinity(), {}}},
        {"nan",
         [](auto& s, auto& k) { s.SetFloat(k, std::numeric_limits<float>::quiet_NaN()); },
         {{}, std::numeric_limits<float>::quiet_NaN(), {}}},
        {"string replaces int",
         [](auto& s, auto& k) {
             // Both writes fall into one frame, so the store has to replace the type along with
             // the value before anything is committed.
             s.SetInt(k, 5);
             s.SetString(k, "x");
         },
         {{}, {}, "x"}},
        {"int replaces string",
         [](auto& s, auto& k) {
             s.SetString(k, "x");
             s.SetInt(k, 0);
         },
         {0, {}, {}}},
        // Same number, other type: must not be taken for an unchanged value.
        {"float zero replaces int zero",
         [](auto& s, auto& k) {
             s.SetInt(k, 0);
             s.SetFloat(k, 0.f);
         },
         {{}, 0.f, {}}},
        {"last write wins",
         [](auto& s, auto& k) {
             // Returns to the first value within one frame: a store that took the third write for
             // an unchanged value would end on 2.
             s.SetInt(k, 1);
             s.SetInt(k, 2);
             s.SetInt(k, 1);
         },
         {1, {}, {}}},
        {"string with nul, quotes and sql",
         [](auto& s, auto& k) { s.SetString(k, "a\0b'; DROP TABLE prefs; --"s); },
         {{}, {}, "a\0b'; DROP TABLE prefs; --"s}},
        {"utf-8 string",
         [](auto& s, auto& k) { s.SetString(k, "Reliquie ✓ 遺物 🧩"); },
         {{}, {}, "Reliquie ✓ 遺物 🧩"}},
        {"long string",
         [](auto& s, auto& k) { s.SetString(k, std::string(100000, 'z')); },
         {{}, {}, std::string(100000, 'z')}},
    };
    return cases;
}

TEST_P(StoreTest, EachTypeReadsBackOnlyAsItself) {
    for (const TypeCase& c : TypeCases())
        c.write(*store_, c.key);
    // One commit for all the cases, so they also show that keys of different types do not disturb
    // each other.
    store_->Commit();
    KeyValueStore& s = Reloaded();
    for (const TypeCase& c : TypeCases()) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.HasKey(c.key));
        // An unset expectation becomes the default, so the same three lines check the match and
        // the mismatches. For "int" they expect 42, then -7.5, then "dflt".
        EXPECT_EQ(c.expect.asInt.value_or(kIntDefault), s.GetInt(c.key, kIntDefault));
        ExpectFloat(c.expect.asFloat.value_or(kFloatDefault), s.GetFloat(c.key, kFloatDefault));
        EXPECT_EQ(c.expect.asString.value_or(kStringDefault), s.GetString(c.key, kStringDefault));
    }
    // A key written twice with different types must count once, not once for each type.
    EXPECT_EQ(TypeCases().size(), s.size());
}

TEST_P(StoreTest, KeysAreExactByteStrings) {
    // Neighbours that a loose comparison would merge: "a\0b" and "a\0c" are both "a" when cut at
    // the NUL, "A" and "a " differ by case and by a trailing space, and one NPC key is the start
    // of the other. The empty string is a key too.
    const std::vector<std::string> keys = {
        "",
        "a",
        "a\0b"s,
        "a\0c"s,
        "A",
        "a ",
        "CalledNPC1",
        "CalledNPC10",
        "'; DELETE FROM prefs; --",
        "Schlüssel ✓ 鍵",
    };
    // Starting at 100 gives every key its own value and keeps clear of 0, which a missing key
    // returns when no default is passed.
    for (std::size_t i = 0; i < keys.size(); ++i)
        store_->SetInt(keys[i], int(i) + 100);
    store_->Commit();
    KeyValueStore& s = Reloaded();
    ASSERT_EQ(keys.size(), s.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(int(i) + 100, s.GetInt(keys[i])) << "key #" << i;
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(kIntDefault, s.GetInt("missing", kIntDefault));
    EXPECT_EQ(0, s.GetInt("missing"));
    EXPECT_EQ("", s.GetString("missing"));
}

TEST_P(StoreTest, DeletesStay) {
    store_->SetInt("keep", 1);
    store_->SetInt("gone", 2);
    store_->Commit();
    // Deleted in a later commit than the one that wrote it, so the row is already in the file and
    // has to be removed there, not just dropped from memory.
    store_->DeleteKey("gone");
    store_->DeleteKey("never there");
    store_->Commit();
    {
        // Kept in its own block because the next Reloaded may destroy the store this refers to.
        KeyValueStore& s = Reloaded();
        EXPECT_TRUE(s.HasKey("keep"));
        EXPECT_FALSE(s.HasKey("gone"));
        EXPECT_EQ(9, s.GetInt("gone", 9));
    }
    store_->DeleteAll();
    store_->SetString("after", "x");  // a write after DeleteAll in the same frame survives it
    store_->Commit();
    KeyValueStore& s = Reloaded();
    EXPECT_FALSE(s.HasKey("keep"));
    EXPECT_EQ("x", s.GetString("after"));
    EXPECT_EQ(1u, s.size());
}

// The last argument turns the backend into the end of the test name, such as
// DeletesStay/FileReopened. GoogleTest needs these names to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest,
                         ::testing::Values(Backend::Memory, Backend::File, Backend::FileReopened),
                         [](const ::testing::TestParamInfo<Backend>& param) { return Name(param.param); });

TEST(KeyValueStoreFile, CommitIsWhatOthersSeeAndReleasesTheFile) {
    TempDir dir;
    auto path = dir / "store.sqlite3";
    auto store = KeyValueStore::Open(path);
    RawDb other(path);
    // In WAL mode this connection can read while another writes, which the checks on uncommitted
    // data below rely on.
    EXPECT_EQ("wal", other.Query("PRAGMA journal_mode"));

    store->SetInt("ReachedLevel", 12);
    EXPECT_EQ(12, store->GetInt("ReachedLevel"));  // reads see the write at once
    EXPECT_EQ("0", other.Query("SELECT count(*) FROM prefs"));
    store->Commit();
    EXPECT_EQ("12", other.Query("SELECT value FROM prefs WHERE key = 'ReachedLevel'"));

    // Between frames the store holds no write lock.
    EXPECT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    EXPECT_TRUE(other.Exec("ROLLBACK"));
    store->Commit();  // nothing written: a no-op, not an error
}

TEST(KeyValueStoreFile, DestructorCommitsAndReopenLoadsEverything) {
    TempDir dir;
    auto path = dir / "nested" / "folder" / "store.sqlite3";  // folders are created
    {
        auto store = KeyValueStore::Open(path);
        for (int i = 0; i < 26; ++i)
            store->SetInt("field" + std::to_string(i), i * i);
        store->SetString("DailyDate", "2024-05-01");
        store->Commit();
        store->SetInt("field3", -1);  // last frame, never committed explicitly
    }
    auto store = KeyValueStore::Open(path);
    // 26 numbered fields and the date; writing field3 again changes a key and adds none.
    EXPECT_EQ(27u, store->size());
    EXPECT_EQ(-1, store->GetInt("field3"));
    EXPECT_EQ(625, store->GetInt("field25"));
    EXPECT_EQ("2024-05-01", store->GetString("DailyDate"));
    EXPECT_EQ(store->path(), path);
}

TEST(KeyValueStoreFile, EmptyFileOpensAsNewStore) {
    TempDir dir;
    auto path = dir / "store.sqlite3";
    { std::ofstream(path).flush(); }
    // SQLite takes a file of zero bytes for an empty database, so this must not be reported as
    // damaged.
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(0u, store->size());
    store->SetInt("a", 1);
    store.reset();
    EXPECT_EQ(1, KeyValueStore::Open(path)->GetInt("a"));
}

// Another process holding the write lock (or a full disk) makes writes fail: memory keeps the truth and the
// next successful commit writes all of it.
TEST(KeyValueStoreFile, FailedWritesAreLoggedKeptAndSavedLater) {
    TempDir dir;
    auto path = dir / "store.sqlite3";
    auto store = KeyValueStore::Open(path);
    store->SetInt("a", 1);
    store->SetInt("dropped", 1);
    store->Commit();

    RawDb other(path);
    // Holds the write lock from a second connection until the COMMIT below, so the store cannot
    // start a transaction of its own.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    LogCapture log;
    // One change of each kind, an overwrite, a new key and a deletion, since the later save has to
    // carry all three.
    store->SetInt("a", 2);
    store->SetString("b", "x");
    store->DeleteKey("dropped");
    store->Commit();  // still locked: the retry fails quietly
    // The lock defeats more than one attempt, but a lasting failure is logged once and not for
    // every try.
    EXPECT_EQ(1, log.Count("cannot begin a transaction"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, path.string()));
    EXPECT_EQ(2, store->GetInt("a"));
    EXPECT_EQ("x", store->GetString("b"));
    EXPECT_FALSE(store->HasKey("dropped"));
    ASSERT_TRUE(other.Exec("COMMIT"));

    // The test does not fix which commit retries: it allows up to 100 and stops at the message
    // that the file has caught up.
    for (int frame = 0; frame < 100 && !log.Contains("the file holds every key again"); ++frame)
        store->Commit();
    EXPECT_TRUE(log.Contains("the file holds every key again"));
    // Read while the store is still open. After the reset, the commit in its destructor could be
    // what saved the change.
    EXPECT_EQ("2", other.Query("SELECT value FROM prefs WHERE key = 'a'"));
    store.reset();
    auto reopened = KeyValueStore::Open(path);
    EXPECT_EQ(2, reopened->GetInt("a"));
    EXPECT_EQ("x", reopened->GetString("b"));
    EXPECT_FALSE(reopened->HasKey("dropped"));
}

// The retry after a failed write changes only what this store changed: rows it cannot read and rows another
// writer added while it waited stay in the file.
TEST(KeyValueStoreFile, ARetryKeepsEveryRowItDidNotChange) {
    TempDir dir;
    auto path = dir / "store.sqlite3";
    // Opening and closing once creates the prefs table, which the raw inserts below need.
    KeyValueStore::Open(path).reset();
    {
        RawDb seed(path);
        // Two rows the store can read and two it cannot: 4294967299 is 2^32 + 3, too large for an
        // int and 3 if cut to 32 bits, and type 7 is unknown to it. Both must be skipped on
        // loading and left as they are.
        ASSERT_TRUE(
            seed.Exec("INSERT INTO prefs VALUES('a', 0, 1), ('big', 0, 4294967299),"
                      "('future', 7, 'from a newer game'), ('gone', 0, 5)"));
    }
    LogCapture log;
    auto store = KeyValueStore::Open(path);
    ASSERT_EQ(store->size(), 2u) << "a and gone; big and future are not readable here";

    RawDb other(path);
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    store->SetInt("a", 2);
    store->SetString("mine", "x");
    store->DeleteKey("gone");
    store->Commit();
    ASSERT_TRUE(log.Contains("keeping the keys in memory and retrying"));
    // Added inside the transaction that blocks the store, so the row appears after the store
    // loaded its keys and before its retry.
    ASSERT_TRUE(other.Exec("INSERT INTO prefs VALUES('theirs', 0, 3)"));
    ASSERT_TRUE(other.Exec("COMMIT"));

    for (int frame = 0; frame < 100 && !log.Contains("the file holds every key again"); ++frame)
        store->Commit();
    ASSERT_TRUE(log.Contains("the file holds every key again"));
    // Rewriting the whole table from memory would lose big, future and theirs. The inner ORDER BY
    // puts the rows in key order for the comparison.
    EXPECT_EQ(
        other.Query("SELECT group_concat(key || '=' || value, ';') FROM (SELECT * FROM prefs ORDER BY key)"),
        "a=2;big=4294967299;future=from a newer game;mine=x;theirs=3");
}

TEST(PlayerPrefs, ForwardsToTheInstalledStoreAndSaveCommits) {
    World world;
    TempDir dir;
    auto path = dir / "store.sqlite3";
    auto store = KeyValueStore::Open(path);
    PlayerPrefs::Install(store.get());
    EXPECT_EQ(store.get(), PlayerPrefs::Installed());

    PlayerPrefs::SetInt("SoundInt", 1);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("TimeNow", "12:00");
    EXPECT_EQ(1, store->GetInt("SoundInt"));
    EXPECT_EQ(0.5f, PlayerPrefs::GetFloat("volume"));
    EXPECT_EQ("12:00", PlayerPrefs::GetString("TimeNow"));
    EXPECT_EQ(3, PlayerPrefs::GetInt("MusicInt", 3));
    EXPECT_TRUE(PlayerPrefs::HasKey("TimeNow"));

    RawDb other(path);
    // The static setters have changed only memory so far; Save is what commits. The three rows are
    // the three keys set above, as reading MusicInt with a default stores nothing.
    EXPECT_EQ("0", other.Query("SELECT count(*) FROM prefs"));
    PlayerPrefs::Save();
    EXPECT_EQ("3", other.Query("SELECT count(*) FROM prefs"));

    PlayerPrefs::DeleteKey("TimeNow");
    EXPECT_FALSE(store->HasKey("TimeNow"));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(0u, store->size());
    // The world is declared before the store and so outlives it. Clearing the pointer keeps the
    // world from holding one to a destroyed store.
    PlayerPrefs::Install(nullptr);
    EXPECT_EQ(nullptr, PlayerPrefs::Installed());
}

TEST(PlayerPrefs, WithoutAStoreEachWorldKeepsItsKeysInMemoryAndWarnsOnce) {
    LogCapture log;
    {
        // The block ends this world before the next is made, and its keys go with it.
        World world;
        PlayerPrefs::SetInt("x", 4);
        EXPECT_EQ(4, PlayerPrefs::GetInt("x"));
        PlayerPrefs::Save();
        // Three calls without a store, one warning. The count of 2 further down is this one plus
        // one for the next world.
        EXPECT_EQ(1, log.Count("no store installed"));
    }
    World next;
    EXPECT_EQ(0, PlayerPrefs::GetInt("x")) << "a key of the world before";
    EXPECT_EQ(2, log.Count("no store installed"));
}

TEST(PlayerPrefs, EachWorldReadsTheStoreItsEngineInstalled) {
    // Declared before the worlds, so the stores outlive the worlds that point to them.
    auto mine = KeyValueStore::InMemory(), theirs = KeyValueStore::InMemory();
    World first, second;
    PlayerPrefs::Install(first, mine.get());
    PlayerPrefs::Install(second, theirs.get());
    PlayerPrefs::Of(first).SetInt("ReachedLevel", 3);
    EXPECT_EQ(3, mine->GetInt("ReachedLevel"));
    EXPECT_FALSE(theirs->HasKey("ReachedLevel"));
    // The statics act on the world made last on this thread.
    PlayerPrefs::SetInt("ReachedLevel", 9);
    // The 9 reaches only the second world's store, and the first still holds its 3 under the same
    // key.
    EXPECT_EQ(9, theirs->GetInt("ReachedLevel"));
    EXPECT_EQ(3, mine->GetInt("ReachedLevel"));
}

}  // namespace
}  // namespace eng
