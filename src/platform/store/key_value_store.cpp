/*
 * Keeps typed keys in memory and, when there is a file, mirrors each change into an SQLite table;
 * after loading, reads use memory alone. A setter updates values_, notes the key in uncommitted_
 * and writes the row in a transaction that stays open until Commit. A failed write rolls that
 * transaction back and sets needsRewrite_, after which changes gather in memory and Commit retries
 * the noted keys together. PlayerPrefs picks the store a world uses: the installed one or a
 * fallback in memory.
 */
#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {
namespace {

// Bumped when the table changes; a file with a higher number is left alone.
constexpr int kFormat = 1;
// Long enough to ride out a checkpoint of another connection, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 100;
// After a failed retry, frames to wait before trying again (a full disk should not cost every frame).
constexpr int kRetryEveryCommits = 30;

// Written to the type column from the index of the alternative that Value holds, so these numbers
// and the order of Value must stay as they are for existing files to load.
enum TypeCode : int { kInt = 0, kFloat = 1, kString = 2 };

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

StoreError::Reason ReasonOf(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff = 10 is SQLITE_IOERR, so Io. Codes not listed must not become Corrupt, because
    // OpenOrRecover moves a corrupt file aside and a merely busy one would be replaced by an empty
    // store.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        // "no such table" and the like: the file is a database, but not a store.
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
            return StoreError::Reason::Corrupt;
        default:
            return StoreError::Reason::Io;
    }
}

// Owns the connection while the store is being opened, so every failure path closes it.
struct Connection {
    sqlite3* db = nullptr;
    std::filesystem::path path;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }

    [[noreturn]] void Fail(StoreError::Reason reason, const std::string& why) const {
        throw StoreError(reason, "key-value store " + Quoted(path) + ": " + why);
    }
    [[noreturn]] void Fail(int rc) const {
        Fail(ReasonOf(rc), std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    void Exec(const char* sql) const {
        if (int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(rc);
    }
    // Runs a statement that yields one text or integer row and returns its first column as text.
    std::string QueryText(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); rc != SQLITE_OK) Fail(rc);
        int rc = sqlite3_step(s);
        std::string out;
        if (rc == SQLITE_ROW) {
            // The text is asked for before its length: an integer such as user_version is
            // converted here, and the byte count then describes the converted text.
            const unsigned char* text = sqlite3_column_text(s, 0);
            if (text)
                out.assign(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
        return out;
    }
};

sqlite3_stmt* PrepareOrThrow(sqlite3* db, const std::filesystem::path& path, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr); rc != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db);
        throw StoreError(ReasonOf(rc), "key-value store " + Quoted(path) + ": " + why);
    }
    return s;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need only live through this call.
// Upsert binds string values with it too.
void BindKey(sqlite3_stmt* s, int index, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would store as NULL instead of "".
    sqlite3_bind_text(s, index, key.empty() ? "" : key.data(), int(key.size()), SQLITE_TRANSIENT);
}

// Compares bits, not numbers: a NaN matches the same NaN and is not written again, while 0.0f and
// -0.0f differ and the change is stored.
bool SameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& path) {
    Connection c;
    c.path = path;
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so two threads must not
    // use one store at the same time.
    int rc = sqlite3_open_v2(path.c_str(), &c.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) c.Fail(StoreError::Reason::Io, c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(c.db, 1);
    // SQLite may quietly open a write-protected file for reading only; this refuses it now instead
    // of failing at the first write.
    if (sqlite3_db_readonly(c.db, "main") == 1) c.Fail(StoreError::Reason::Io, "the file is read-only");
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);

    // The first read of the header also replays a journal a killed process left behind.
    int format = 0;
    {
        std::string v = c.QueryText("PRAGMA user_version");
        format = v.empty() ? 0 : std::stoi(v);
    }
    if (format > kFormat)
        c.Fail(StoreError::Reason::NewerFormat,
               "written by a newer version of the game (format " + std::to_string(format) + ")");
    if (std::string check = c.QueryText("PRAGMA quick_check"); check != "ok") {
        // The report lists every bad page; the first line is enough for the log.
        if (auto end = check.find('\n'); end != std::string::npos) check = check.substr(0, end) + " ...";
        c.Fail(StoreError::Reason::Corrupt, "damaged (" + check + ")");
    }

    // Nothing is written before the file is known to be a store (or empty), so a refused file stays as it
    // was.
    if (format == 0) {
        // Format 0 is what a new file reports, but also a foreign database that never set the
        // number. Only one with an empty schema may be turned into a store.
        if (c.QueryText("SELECT count(*) FROM sqlite_schema") != "0")
            c.Fail(StoreError::Reason::Corrupt, "a database that is not a key-value store");
    } else {
        // LIMIT 0 yields no rows; the check is in preparing the statement, which fails with
        // SQLITE_ERROR when the table or a column is missing, and ReasonOf makes that Corrupt.
        c.QueryText("SELECT key, type, value FROM prefs LIMIT 0");
    }

    if (std::string mode = c.QueryText("PRAGMA journal_mode=WAL"); mode != "wal")
        Debug::LogWarning("key-value store " + Quoted(path) + ": journal mode is " + mode + ", not wal");
    // In WAL mode NORMAL does not sync at every commit: a power cut may lose the latest commits
    // but leaves the database consistent.
    c.Exec("PRAGMA synchronous=NORMAL");
    // The table and its number are made in one transaction, so a process killed halfway leaves an
    // empty format 0 file that the next Open can set up again. The number written here has to
    // match kFormat.
    if (format == 0)
        c.Exec(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA user_version=1;"
            "COMMIT;");

    std::unique_ptr<KeyValueStore> store(new KeyValueStore(c.db, path));
    // The store owns the connection now. If Prepare or Load throws, its destructor closes it, and
    // c must not close it a second time.
    c.release();
    store->Prepare();
    store->Load();
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenOrRecover(const std::filesystem::path& path) {
    try {
        return Open(path);
    } catch (const StoreError& e) {
        // Other reasons leave the file in place and go to the caller: a newer format or an I/O
        // failure does not mean the data is bad.
        if (e.reason() != StoreError::Reason::Corrupt) throw;
        std::error_code ec;
        std::filesystem::path aside;
        // Takes the first free number, so damaged files from earlier runs are kept: with
        // .corrupt-1 present, this one becomes .corrupt-2.
        for (int n = 1;; ++n) {
            aside = path;
            aside += ".corrupt-" + std::to_string(n);
            if (!std::filesystem::exists(aside, ec) && !ec) break;
        }
        std::filesystem::rename(path, aside, ec);
        if (ec)
            throw StoreError(StoreError::Reason::Io, std::string(e.what()) + "; cannot move it to " +
                                                         Quoted(aside) + ": " + ec.message());
        // The journal files belong to the bad file: a stale journal must never be replayed into the new one.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path from = path, to = aside;
            from += suffix;
            to += suffix;
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
        }
        Debug::LogError(std::string(e.what()) + "; moved it to " + Quoted(aside) +
                        " and started a new store");
        return Open(path);
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    // A null db_ marks a store without a file: its changes stop at values_, and Commit does
    // nothing.
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(nullptr, {}));
}

KeyValueStore::KeyValueStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

KeyValueStore::~KeyValueStore() {
    if (db_) {
        // Skips the rest of a retry wait, since this Commit is the last chance to reach the file.
        retryCountdown_ = 0;
        Commit();
        if (needsRewrite_)
            Debug::LogError("key-value store " + Quoted(path_) +
                            ": closed with writes that could not be saved; they are lost");
        for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, delete_, deleteAll_})
            sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
}

void KeyValueStore::Prepare() {
    auto prepare = [this](const char* sql) { return PrepareOrThrow(db_, path_, sql); };
    // IMMEDIATE takes the write lock at the start, so a file locked by another connection fails
    // here, after the busy timeout, and not at some later row.
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    upsert_ = prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = prepare("DELETE FROM prefs");
}

void KeyValueStore::Load() {
    sqlite3_stmt* s = PrepareOrThrow(db_, path_, "SELECT key, type, value FROM prefs");
    int rc;
    int skipped = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", std::size_t(sqlite3_column_bytes(s, 0)));
        int type = sqlite3_column_int(s, 1);
        int storage = sqlite3_column_type(s, 2);
        if (type == kInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // SQLite integers have 64 bits. A value such as 3000000000 does not fit an int and is
            // counted as skipped instead of being cut to a wrong number.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values_.emplace(std::move(key), Value(std::in_place_type<int>, int(v)));
                continue;
            }
        } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
            // SQLite stores a NaN as NULL.
            float v = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : float(sqlite3_column_double(s, 2));
            values_.emplace(std::move(key), Value(std::in_place_type<float>, v));
            continue;
        } else if (type == kString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            // An empty blob comes back as a null pointer, hence the "" below. The explicit length
            // keeps zero bytes inside a string.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_blob(s, 2));
            values_.emplace(std::move(key), Value(std::in_place_type<std::string>, text ? text : "",
                                                  std::size_t(sqlite3_column_bytes(s, 2))));
            continue;
        }
        ++skipped;  // left in the file untouched, in case a later version knows it
    }
    sqlite3_finalize(s);
    // Any other end means rows are missing; going on would make saved keys look as if they had
    // never been set.
    if (rc != SQLITE_DONE)
        throw StoreError(ReasonOf(rc), "key-value store " + Quoted(path_) + ": " + sqlite3_errstr(rc));
    if (skipped > 0)
        Debug::LogWarning("key-value store " + Quoted(path_) + ": ignored " + std::to_string(skipped) +
                          " entries of an unknown type");
}

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    // A key held as another type counts as missing: after SetFloat, GetInt gives the default and
    // converts nothing. The other getters do the same.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, value);
}

// Returns early only when type and value both match. Setting the int 1 over a stored 1.0f changes
// the type, so it is written.
template <typename T>
void KeyValueStore::Set(std::string_view key, T value) {
    using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;
    auto it = values_.find(key);
    if (it != values_.end()) {
        // The game writes its whole progress record on every save; unchanged entries cost nothing.
        if (const Stored* old = std::get_if<Stored>(&it->second)) {
            if constexpr (std::is_same_v<T, float>) {
                if (SameValue(*old, value)) return;
            } else if (*old == value) {
                return;
            }
        }
        it->second.template emplace<Stored>(value);
    } else {
        it = values_.emplace(std::string(key), Value(std::in_place_type<Stored>, value)).first;
    }
    // Noted before the write, so that if WriteRow fails the key is already in uncommitted_ for
    // Rewrite to find.
    Remember(it->first, true);
    WriteRow(it->first, it->second);
}

// Keeps only the last state of each key, true for set and false for deleted: a set followed by a
// delete before the commit ends as one delete.
void KeyValueStore::Remember(std::string_view key, bool set) {
    if (!db_) return;
    if (auto it = uncommitted_.find(key); it != uncommitted_.end())
        it->second = set;
    else
        uncommitted_.emplace(std::string(key), set);
}

bool KeyValueStore::Exec(sqlite3_stmt* statement) {
    // The outcome is step's own code. The reset makes the statement ready to run again, and
    // clearing the bindings lets go of the last key and value.
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool KeyValueStore::Upsert(std::string_view key, const Value& value) {
    static_assert(std::variant_size_v<Value> == 3 &&
                  std::is_same_v<std::variant_alternative_t<kInt, Value>, int> &&
                  std::is_same_v<std::variant_alternative_t<kFloat, Value>, float>);
    BindKey(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, int(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
        BindKey(upsert_, 3, std::get<std::string>(value));
    }
    return Exec(upsert_);
}

// The first change after a commit opens the transaction and later ones join it, so everything up
// to the next Commit reaches the file together or not at all.
bool KeyValueStore::BeginIfNeeded() {
    if (inTransaction_) return true;
    if (!Exec(begin_)) return false;
    inTransaction_ = true;
    return true;
}

void KeyValueStore::WriteRow(std::string_view key, const Value& value) {
    if (!db_ || needsRewrite_) return;  // a pending rewrite will carry this value
    if (!BeginIfNeeded()) return Failed("begin a transaction");
    if (!Upsert(key, value)) Failed("write a key");
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Remember(key, false);
    if (!db_ || needsRewrite_) return;
    if (!BeginIfNeeded()) return Failed("begin a transaction");
    BindKey(delete_, 1, key);
    if (!Exec(delete_)) Failed("delete a key");
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    // The delete covers every key noted so far. Rewrite runs it first and then the later keys, so
    // set a, delete all, set b leaves only b.
    uncommitted_.clear();
    uncommittedDeleteAll_ = db_ != nullptr;
    if (!db_ || needsRewrite_) return;
    if (!BeginIfNeeded()) return Failed("begin a transaction");
    if (!Exec(deleteAll_)) Failed("delete all keys");
}

void KeyValueStore::Failed(std::string_view what) {
    if (!needsRewrite_)
        Debug::LogError("key-value store " + Quoted(path_) + ": cannot " + std::string(what) + " (" +
                        sqlite3_errmsg(db_) + "); keeping the keys in memory and retrying");
    // After some errors, such as a full disk, SQLite rolls back by itself. Autocommit is then on
    // again, and a ROLLBACK with no open transaction would be an error.
    if (!sqlite3_get_autocommit(db_)) Exec(rollback_);
    inTransaction_ = false;
    // The rollback also undid earlier rows of this transaction, but they are still in
    // uncommitted_. With the countdown at zero the next Commit tries them again.
    needsRewrite_ = true;
    retryCountdown_ = 0;
}

void KeyValueStore::Commit() {
    if (!db_) return;
    if (needsRewrite_) {
        // After a failed retry the countdown is 30: the next 30 calls only count down, and the
        // 31st tries again.
        if (retryCountdown_ > 0) {
            --retryCountdown_;
            return;
        }
        Rewrite();
        return;
    }
    if (!inTransaction_) return;
    if (!Exec(commit_)) return Failed("commit");
    inTransaction_ = false;
    // Cleared only after COMMIT has succeeded; until then these notes are the record of what the
    // file lacks.
    uncommitted_.clear();
    uncommittedDeleteAll_ = false;
}

// Writes again, in one transaction, what changed since the last commit that reached the file; the rest of
// the file is left as it is.
void KeyValueStore::Rewrite() {
    // Unlike Failed it logs nothing, so a long outage does not fill the log. needsRewrite_ and the
    // notes stay set for the next try.
    auto fail = [this] {
        if (!sqlite3_get_autocommit(db_)) Exec(rollback_);
        inTransaction_ = false;
        retryCountdown_ = kRetryEveryCommits;
    };
    if (!Exec(begin_)) return fail();
    if (uncommittedDeleteAll_ && !Exec(deleteAll_)) return fail();
    for (const auto& [key, set] : uncommitted_) {
        // Takes the value as it is in memory now, so a key changed many times during the wait is
        // written once, with its latest value.
        const Value* value = Find(key);
        if (set && value != nullptr) {
            if (!Upsert(key, *value)) return fail();
        } else {
            BindKey(delete_, 1, key);
            if (!Exec(delete_)) return fail();
        }
    }
    if (!Exec(commit_)) return fail();
    inTransaction_ = false;
    needsRewrite_ = false;
    uncommitted_.clear();
    uncommittedDeleteAll_ = false;
    Debug::Log("key-value store " + Quoted(path_) + ": the file holds every key again");
}

namespace {
// A world's player store: the one its engine installed, else keys in memory for the world's life.
struct PlayerPrefsRoom {
    // Not owned: the store must stay alive while it is installed. Installing null brings the
    // fallback back into use.
    KeyValueStore* installed = nullptr;
    std::unique_ptr<KeyValueStore> fallback;
};
}  // namespace

void PlayerPrefs::Install(World& world, KeyValueStore* store) {
    world.Room<PlayerPrefsRoom>().installed = store;
}

KeyValueStore* PlayerPrefs::Installed(World& world) {
    return world.Room<PlayerPrefsRoom>().installed;
}

KeyValueStore& PlayerPrefs::Of(World& world) {
    PlayerPrefsRoom& room = world.Room<PlayerPrefsRoom>();
    // An installed store wins even when a fallback already exists, and keys set in the fallback
    // are not carried over to it.
    if (room.installed) return *room.installed;
    if (!room.fallback) {
        Debug::LogWarning("PlayerPrefs: no store installed; keys are kept in memory only");
        room.fallback = KeyValueStore::InMemory();
    }
    return *room.fallback;
}

void PlayerPrefs::Install(KeyValueStore* store) {
    Install(World::Current(), store);
}

KeyValueStore* PlayerPrefs::Installed() {
    return Installed(World::Current());
}

KeyValueStore& PlayerPrefs::Store() {
    return Of(World::Current());
}

}  // namespace eng
