/*
 * Speaks to PostgreSQL through libpqxx behind the Database interface. Begin puts a transaction in
 * work_, and while it is there Query runs inside it; otherwise a Query runs alone and takes effect
 * at once. Values and results both travel as text, and Query turns the libpqxx errors it catches
 * into DatabaseError, with the marks that tell a caller whether a constraint refused the statement
 * or a retry can help. One object holds one connection, so its users must take turns.
 */
#include <pqxx/pqxx>

#include <memory>
#include <string>

#include "server/db/database.h"

namespace server {
namespace {

// `?` placeholders become `$1`, `$2`, ... (our statements hold no `?` inside string literals).
std::string Numbered(const std::string& sql) {
    // n counts from 1 in order of appearance: "a = ? AND b = ?" becomes "a = $1 AND b = $2", so
    // the values in params must follow the same order.
    std::string out;
    out.reserve(sql.size() + 8);
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(const std::string& url) try : connection_(url) {
    } catch (const std::exception& e) {
        throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what(), false);
    }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        if (HasNulByte(params)) throw DatabaseError("a text value holds a NUL byte (in: " + sql + ")", true);
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const auto& p : params) {
            if (const auto* n = std::get_if<long long>(&p))
                texts.push_back(std::to_string(*n));
            else
                texts.push_back(std::get<std::string>(p));
        }
        try {
            pqxx::result result;
            if (work_) {
                result = work_->exec_params(Numbered(sql), pqxx::prepare::make_dynamic_params(texts));
            } else {
                // Outside a transaction the statement commits by itself. The object lives only for
                // this block, because a connection carries one transaction object at a time and a
                // later Begin needs the place free.
                pqxx::nontransaction once(connection_);
                result = once.exec_params(Numbered(sql), pqxx::prepare::make_dynamic_params(texts));
            }
            std::vector<SqlRow> rows;
            rows.reserve(result.size());
            for (const auto& r : result) {
                SqlRow row;
                for (const auto& field : r) {
                    if (field.is_null())
                        row.cells.emplace_back();
                    else
                        row.cells.emplace_back(std::string(field.c_str(), field.size()));
                }
                rows.push_back(std::move(row));
            }
            return rows;
        } catch (const pqxx::integrity_constraint_violation& e) {
            // The transaction is dead after a failed statement; the caller's rollback discards it.
            throw DatabaseError(e.what(), true);
        } catch (const pqxx::transaction_rollback& e) {
            // A deadlock or serialization failure against another server's transaction.
            throw DatabaseError(e.what(), false, true);
        } catch (const pqxx::sql_error& e) {
            // integrity_constraint_violation is itself an sql_error, so its handler has to come
            // before this one.
            throw DatabaseError(e.what(), false);
        } catch (const pqxx::broken_connection& e) {
            throw DatabaseError(std::string("the connection to PostgreSQL broke: ") + e.what(), false);
        }
    }

    void Begin() override { work_ = std::make_unique<pqxx::work>(connection_); }
    void Commit() override {
        // Moving work_ out first leaves it null even if commit throws; the Rollback that
        // InTransaction then calls finds nothing to abort.
        auto work = std::move(work_);
        if (work) work->commit();
    }
    void Rollback() override {
        auto work = std::move(work_);
        if (work) work->abort();
    }

    void BulkInsertScores(const std::vector<std::pair<long long, long long>>& accountScores) override {
        // Opens its own transaction, so it must not be called between Begin and Commit. Each
        // stream occupies the connection until complete(), which is why the accounts are finished
        // before the scores begin.
        pqxx::work work(connection_);
        {
            pqxx::stream_to accounts(work, "accounts",
                                     std::vector<std::string>{"id", "device", "secret_hash", "created_at"});
            for (const auto& [account, score] : accountScores)
                accounts << std::make_tuple(account, "bulk-" + std::to_string(account), std::string(), 0);
            accounts.complete();
        }
        {
            pqxx::stream_to scores(
                work, "scores", std::vector<std::string>{"account_id", "statistic", "value", "updated_at"});
            for (const auto& [account, score] : accountScores)
                scores << std::make_tuple(account, std::string("PlayerScore"), score, 0);
            scores.complete();
        }
        // Rows with explicit ids do not move the id sequence. After loading ids up to 500, setval
        // makes the next generated id 501 instead of one already taken.
        work.exec("SELECT setval(pg_get_serial_sequence('accounts', 'id'), (SELECT MAX(id) FROM accounts))");
        work.commit();
    }

  private:
    pqxx::connection connection_;
    // Null outside a transaction. Declared after connection_ so that it is destroyed first, while
    // the connection still exists.
    std::unique_ptr<pqxx::work> work_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresDatabase>(url);
}

}  // namespace server
