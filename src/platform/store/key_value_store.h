// The player's persistent keys (integers, floats, strings), kept in one SQLite file in the persistent data
// folder. Reads come from memory; writes go through to SQLite inside one transaction per frame.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class World;

class StoreError : public std::runtime_error {
  public:
    enum class Reason {
        Io,           // cannot create, open or write the file (permissions, read-only, missing folder)
        Corrupt,      // not a database, damaged pages, or a database that is not a store
        NewerFormat,  // written by a newer version of the game: left alone
    };
    StoreError(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}
    Reason reason() const { return reason_; }

  private:
    Reason reason_;
};

class KeyValueStore {
  public:
    // Opens (creating the file and its folder as needed) the store at `path`. Throws StoreError naming the
    // file if it cannot be opened or is not a sound store; never changes a file it cannot read.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path);
    // As Open, but a corrupt file is moved aside to "<name>.corrupt-<n>" (with its journal files) and a fresh
    // store is started, logging an error. Other failures still throw.
    static std::unique_ptr<KeyValueStore> OpenOrRecover(const std::filesystem::path& path);
    static std::unique_ptr<KeyValueStore> InMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holding another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes the writes since the last Commit durable (called at the end of every frame). A failed write is
    // logged and retried here: memory holds the truth until the file has it. A retry writes only the keys
    // set or deleted since the last commit that went through, so rows this store could not read (another
    // type, a number out of range) and keys another writer added stay in the file.
    void Commit();

    // True while a write has failed and the file lacks keys that memory holds (until a retry succeeds).
    bool hasUnsavedWrites() const { return needsRewrite_; }

    const std::filesystem::path& path() const { return path_; }  // empty for an in-memory store
    std::size_t size() const { return values_.size(); }

  private:
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    KeyValueStore(sqlite3* db, std::filesystem::path path);
    void Load();
    void Prepare();
    template <typename T>
    void Set(std::string_view key, T value);
    const Value* Find(std::string_view key) const;
    bool BeginIfNeeded();
    bool Exec(sqlite3_stmt* statement);
    void WriteRow(std::string_view key, const Value& value);
    bool Upsert(std::string_view key, const Value& value);
    void Failed(std::string_view what);
    void Rewrite();
    void Remember(std::string_view key, bool set);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    Map values_;
    bool inTransaction_ = false;
    bool needsRewrite_ = false;  // a write failed: the file no longer matches memory
    // What changed since the last commit that reached the file: a key set (true) or deleted (false), and
    // whether every key was deleted before those.
    std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> uncommitted_;
    bool uncommittedDeleteAll_ = false;
    int retryCountdown_ = 0;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

// The static face the game code uses. Forwards to the store the engine installed; with none installed it
// keeps keys in memory only (and warns once), so code run outside the engine still behaves.
// The player's store of a world: the one its engine installed, or, with none, keys kept in memory for
// that world's life (with a warning). The statics act on the world running on this thread.
class PlayerPrefs {
  public:
    static void Install(World& world, KeyValueStore* store);
    static KeyValueStore* Installed(World& world);
    static KeyValueStore& Of(World& world);
    static void Install(KeyValueStore* store);
    static KeyValueStore* Installed();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0) {
        return Store().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Commits now; the engine also commits at the end of every frame.
    static void Save() { Store().Commit(); }

  private:
    static KeyValueStore& Store();
};

}  // namespace eng
