/*
 * Runs the server's SQL on one SQLite connection, and also holds the row and parameter helpers
 * that both databases use. Query fetches a compiled statement from the cache, clears what the last
 * run left, binds the values, steps to the end and copies each cell as text, so the rows it
 * returns do not depend on the statement. Begin, Commit and Rollback are plain statements on the
 * same path. The connection is opened without SQLite's own mutex, so two threads must not use one
 * object at once.
 */
#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "server/db/database.h"

namespace server {

// NULL reads as 0, so ask IsNull first where the two differ. A column that is not there throws
// out_of_range, and text that does not start with a number throws invalid_argument.
long long SqlRow::Int(std::size_t i) const {
    const auto& cell = cells.at(i);
    return cell ? std::stoll(*cell) : 0;
}

std::string SqlRow::Text(std::size_t i) const {
    const auto& cell = cells.at(i);
    return cell ? *cell : std::string();
}

bool HasNulByte(const std::vector<SqlValue>& params) {
    for (const auto& p : params)
        if (const auto* s = std::get_if<std::string>(&p); s && s->find('\0') != std::string::npos)
            return true;
    return false;
}

namespace {

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // On failure SQLite still hands back a handle to read the message from and to close,
            // except when it had no memory for one. The destructor does not run after a throw
            // here, so the close cannot be left to it.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open " + path + ": " + message, false);
        }
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        // Points move only in committed transactions; a commit must survive a power cut.
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteDatabase() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        if (HasNulByte(params)) throw DatabaseError("a text value holds a NUL byte (in: " + sql + ")", true);
        sqlite3_stmt* statement = Prepare(sql);
        // Binding needs a statement that has been reset, and a reset alone keeps the old values;
        // clearing them makes a parameter that gets no value NULL instead of the previous call's.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i) + 1;
            if (const auto* n = std::get_if<long long>(&params[i]))
                sqlite3_bind_int64(statement, index, *n);
            else {
                const auto& s = std::get<std::string>(params[i]);
                sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                std::string message = sqlite3_errmsg(db_);
                sqlite3_reset(statement);
                // The low byte is the primary code: an extended code such as 2067 for a unique
                // constraint gives 2067 & 0xff = 19, which is SQLITE_CONSTRAINT.
                throw DatabaseError(message + " (in: " + sql + ")", (rc & 0xff) == SQLITE_CONSTRAINT);
            }
            SqlRow row;
            int columns = sqlite3_column_count(statement);
            row.cells.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    row.cells.emplace_back();
                else
                    row.cells.emplace_back(
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

    // IMMEDIATE: a writer takes the lock at the start, so two server processes never deadlock mid-way.
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }

    void BulkInsertScores(const std::vector<std::pair<long long, long long>>& accountScores) override {
        // One transaction covers the whole load, so a failing row undoes all of it. It cannot run
        // inside another transaction, since SQLite refuses a nested BEGIN.
        InTransaction(*this, [&] {
            for (const auto& [account, score] : accountScores) {
                Exec("INSERT INTO accounts (id, device, secret_hash, created_at) VALUES (?, ?, '', 0)",
                     {account, "bulk-" + std::to_string(account)});
                Exec(
                    "INSERT INTO scores (account_id, statistic, value, updated_at) VALUES (?, 'PlayerScore', "
                    "?, 0)",
                    {account, score});
            }
        });
    }

  private:
    // The cache is keyed by the exact text and keeps its statements until the destructor, so
    // callers should pass values through placeholders; text that changes with each call would add
    // a statement each time.
    sqlite3_stmt* Prepare(const std::string& sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            throw DatabaseError(std::string(sqlite3_errmsg(db_)) + " (in: " + sql + ")", false);
        statements_.emplace(sql, statement);
        return statement;
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

// Only a lower-case prefix counts; a libpq key-value string is not recognised here, though
// OpenPostgres takes it.
bool IsPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

}  // namespace server
