// The SQL the server speaks, over SQLite or PostgreSQL. Statements use `?` placeholders; values are
// always bound, never spliced into the text.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<long long, std::string>;

class DatabaseError : public std::runtime_error {
  public:
    // `constraint` is set when a uniqueness or check constraint refused the statement; `retryable` when
    // the database undid the transaction to break a deadlock or a serialization conflict with another
    // server, so running it again from the start can succeed.
    DatabaseError(const std::string& what, bool constraint, bool retryable = false)
        : std::runtime_error(what), constraint_(constraint), retryable_(retryable) {}
    bool constraint() const { return constraint_; }
    bool retryable() const { return retryable_; }

  private:
    bool constraint_;
    bool retryable_;
};

struct SqlRow {
    std::vector<std::optional<std::string>> cells;
    bool IsNull(std::size_t i) const { return !cells.at(i).has_value(); }
    long long Int(std::size_t i) const;
    std::string Text(std::size_t i) const;
};

// Text holding a NUL byte: PostgreSQL cannot store it and would cut it, so both databases refuse it.
bool HasNulByte(const std::vector<SqlValue>& params);

class Database {
  public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    virtual std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    void Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) { Query(sql, params); }
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Many rows in one statement stream, for start-up loads and test fixtures.
    virtual void BulkInsertScores(const std::vector<std::pair<long long, long long>>& accountScores) = 0;
};

// Opens the SQLite file `path` in WAL mode with full sync.
std::unique_ptr<Database> OpenSqlite(const std::string& path);
// Opens a PostgreSQL connection ("postgresql://..." or a libpq key-value string).
std::unique_ptr<Database> OpenPostgres(const std::string& url);
bool IsPostgresUrl(const std::string& url);

// Runs `body` in a transaction: committed when it returns, rolled back when it throws.
template <class F>
auto InTransaction(Database& db, F&& body) {
    db.Begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            db.Commit();
        } else {
            auto result = body();
            db.Commit();
            return result;
        }
    } catch (...) {
        try {
            db.Rollback();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace server
