/*
 * Answers a player's requests for login, balances, named functions, display name and leaderboard
 * from one SQL database plus a rank index kept beside it. The database holds the lasting state. A
 * change goes Idempotent, Enqueue, WriteBatch, ApplyChange, and only after the commit do its
 * queued steps touch the index and the names in memory. Reads go straight to the database under
 * dbMutex_, or to the index under indexMutex_. Where dbMutex_ is held together with indexMutex_ or
 * sessionsMutex_, dbMutex_ is taken first.
 */
#include "server/game/service.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "server/common/crypto.h"
#include "server/game/console/freezes.h"
#include "server/game/ranking/leaderboard_json.h"
#include "server/game/storage/migrations.h"

namespace server {
namespace {

using nlohmann::json;

HttpReply JsonReply(int status, const json& body) {
    return {status, body.dump()};
}

// The common shape of a refusal: "error" is a fixed word a program can test, "data" the sentence
// for a person. It carries no balances, so it needs no account and no database.
HttpReply Refusal(int status, const std::string& error, const std::string& message) {
    return JsonReply(status, json{{"success", false}, {"error", error}, {"data", message}});
}

// Accepts bytes 33 to 126 only, so a space, a control character or any byte of a UTF-8 sequence
// fails. Login holds a new account's secret to the same rule.
bool IsDeviceLabel(const std::string& label) {
    if (label.empty() || label.size() > 128) return false;
    return std::all_of(label.begin(), label.end(), [](unsigned char c) { return c > 32 && c < 127; });
}

// Folds case so that names differing only in it collide: "Ann Lee" and "ann lee" both give "ann
// lee". SetDisplayName stores this key beside the name as typed and searches by it.
std::string NameKey(const std::string& name) {
    std::string key = name;
    // The cast to unsigned char matters: tolower is undefined for a negative value, which a plain
    // char above 127 can be.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// An empty body counts as {}, so a function without arguments can be called with no body.
// Malformed JSON and JSON that is no object, such as [1], both give nullopt.
std::optional<json> ParseObject(const std::string& body) {
    if (body.empty()) return json::object();
    // With false as the third argument a syntax error yields a discarded value instead of an
    // exception.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

// The length test comes first and stops the || chain, so front() and back() never run on an empty
// name. Inner spaces are allowed, outer ones are not: "a b" passes and " ab" fails.
bool IsValidDisplayName(const std::string& name) {
    if (name.size() < 3 || name.size() > 20 || name.front() == ' ' || name.back() == ' ') return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == ' ' || c == '_' || c == '-'; });
}

// The order in the body matters: the schema is migrated before anything queries it, Rebuild then
// fills the names and the index, and the two periodic jobs come last because they call back into
// this object.
GameService::GameService(const ServerConfig& config, std::unique_ptr<Database> db,
                         std::unique_ptr<RankIndex> index)
    : config_(config),
      clock_(config.clockOffsetSeconds),
      db_(std::move(db)),
      index_(std::move(index)),
      payout_(std::make_unique<PayoutClient>(config.payoutUrl, config.payoutKey, config.payoutTimeoutMs)),
      wheel_(wheel::ReadTable(config.wheelTable)),
      accountCreation_(config.accountCreationPerHour, config.accountCreationBurst) {
    Migrate(*db_);
    PublishSetting(*db_, kDailyGrantCapSetting, config_.dailyGrantCap);
    Rebuild();
    // Start-up never waits for the provider: pending withdrawals are settled in the background.
    settler_ = std::make_unique<Periodic>("settling withdrawals",
                                          std::chrono::milliseconds(config_.settleIntervalMs),
                                          [this] { SettlePending(); });
    syncer_ =
        std::make_unique<Periodic>("syncing with the database",
                                   std::chrono::milliseconds(config_.syncIntervalMs), [this] { SyncNow(); });
}

GameService::~GameService() = default;

// Chooses the storage from the configuration. No database address means a SQLite file under
// dataDir, which is created if needed; an address that is not a PostgreSQL one stops the start
// instead of falling back to that file.
std::unique_ptr<GameService> GameService::Open(const ServerConfig& config) {
    std::unique_ptr<Database> db;
    if (config.database.empty()) {
        std::filesystem::create_directories(config.dataDir);
        db = OpenSqlite((std::filesystem::path(config.dataDir) / "pentashot-server.sqlite3").string());
    } else if (IsPostgresUrl(config.database)) {
        db = OpenPostgres(config.database);
    } else {
        throw DatabaseError("--database must be a postgresql:// address: " + config.database, false);
    }
    // Without an address the ranks live in this process's memory; with one they live in Redis.
    std::unique_ptr<RankIndex> index;
    if (config.rankIndex.empty())
        index = MakeMemoryRankIndex();
    else
        index = MakeRedisRankIndex(config.rankIndex);
    return std::make_unique<GameService>(config, std::move(db), std::move(index));
}

// Loads all display names and scores from the database. Both locks are held throughout, so no
// change of this process can commit or reach the index between the reading and the loading.
void GameService::Rebuild() {
    std::lock_guard db(dbMutex_);
    std::unique_lock lock(indexMutex_);
    // The marks are taken before the rows are read. Taken afterwards, they could cover a change
    // another server made in between that these reads had missed.
    namesSeenMs_ = scoresSeenMs_ = NowMs();
    for (const auto& row : db_->Query("SELECT id, display_name FROM accounts WHERE display_name IS NOT NULL"))
        names_[row.Int(0)] = row.Text(1);
    std::vector<std::pair<long long, long long>> scores;
    for (const auto& row :
         db_->Query("SELECT account_id, value FROM scores WHERE statistic = ?", {kStatistic}))
        scores.emplace_back(row.Int(0), row.Int(1));
    // Only the index may fail here. A database error in the queries above leaves the method and so
    // stops the start.
    try {
        index_->Load(scores);
        if (index_->shared()) index_->MarkBuilt();
    } catch (const std::exception& e) {
        // The server starts without its index; the sync fills it once it answers.
        MarkIndexStale("is not reachable at start", e);
    }
}

// Uses clock_ like the second-based times, so session cache ages and the changed_ms stamps follow
// the same configured offset.
long long GameService::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now().time_since_epoch()).count();
}

// Finds the account of a device label or creates it, checks the secret, then opens a session. New
// and known accounts meet at the same secret check, and dbMutex_ is held from the first lookup to
// the reply.
HttpReply GameService::Login(const std::string& body, const std::string& remote) {
    auto request = ParseObject(body);
    // On a mutable json object [] adds a missing member as null, so a missing device and one of
    // the wrong type are refused alike.
    if (!request || !(*request)["device"].is_string())
        return Refusal(400, "bad_request", "login needs {\"device\": label}");
    std::string device = (*request)["device"];
    if (!IsDeviceLabel(device))
        return Refusal(400, "bad_request", "a device label is 1 to 128 printable characters");
    if (request->contains("secret") && !(*request)["secret"].is_string())
        return Refusal(400, "bad_request", "a secret is text");
    std::string secret = request->value("secret", "");
    // A client that makes its own secret keeps it before it asks, so a first reply it never read can be
    // asked again: the same label with the same secret is that account, with another secret nobody's.
    bool ownSecret = !secret.empty();

    std::lock_guard lock(dbMutex_);
    long long now = clock_.NowSeconds();
    // A lambda because the lookup can run twice: once at the start, and again after an attempt to
    // create the account.
    auto find = [&] {
        return db_->Query("SELECT id, secret_hash, display_name FROM accounts WHERE device = ?", {device});
    };
    auto rows = find();
    bool created = false;
    if (rows.empty()) {
        // The length rule applies only when an account is made; for a known label the secret is
        // just compared. The test stands before Take, so a malformed secret is refused without
        // asking the address's creation allowance.
        if (ownSecret && (secret.size() < 32 || !IsDeviceLabel(secret)))
            return Refusal(400, "bad_request", "a secret is 32 to 128 printable characters");
        // Free accounts are the cheap part of an attack on the daily limits: one address makes only so many.
        if (!accountCreation_.Take(*db_, remote, NowMs())) {
            HttpReply later = Refusal(429, "too_many_accounts",
                                      "this address has created too many accounts; try again later");
            later.retryAfterSeconds = accountCreation_.RetryAfterSeconds();
            return later;
        }
        if (!ownSecret) secret = RandomHex(32);
        try {
            // Account and balance row are made together, so a failure cannot leave an account that
            // has no balance to lock or update.
            InTransaction(*db_, [&] {
                long long id =
                    db_->Query(
                           "INSERT INTO accounts (device, secret_hash, created_at) VALUES (?, ?, ?)"
                           " RETURNING id",
                           {device, Sha256Hex(secret), now})
                        .at(0)
                        .Int(0);
                db_->Exec("INSERT INTO balances (account_id, pt, version) VALUES (?, 0, 1)", {id});
            });
            created = true;
        } catch (const DatabaseError& e) {
            // A constraint failure means the label now exists, which the lookup below can settle;
            // anything else is a real database error and goes to the caller.
            if (!e.constraint()) throw;
            // Another server created it a moment ago, maybe for this caller's earlier try.
            if (!ownSecret) secret.clear();
        }
        // Reads either the row just made or the one that won the race. In a race, a client that
        // sent its own secret still gets in if the winner stored the same one, with created false;
        // a secret generated here was cleared and ends in the 401 below.
        rows = find();
    }
    // A missing and a wrong secret get the same answer. The table holds only the SHA-256 of the
    // secret, so the digests are compared, in constant time so that the duration does not show how
    // much of them matched.
    if (rows.empty() || secret.empty() || !ConstantTimeEquals(Sha256Hex(secret), rows[0].Text(1)))
        return Refusal(401, "secret_required",
                       "this device label belongs to an account; its secret is needed");
    long long account = rows[0].Int(0);
    std::optional<std::string> displayName;
    if (!rows[0].IsNull(2)) displayName = rows[0].Text(2);
    std::string token = RandomHex(32);
    // Only the digest is stored, in the table and in the cache; the token itself leaves in the
    // reply and cannot be read back later.
    std::string digest = Sha256Hex(token);
    long long expires = now + config_.sessionTtlSeconds;
    InTransaction(*db_, [&] {
        // Each login clears this account's expired sessions, which keeps its rows from piling up.
        // Sessions still valid stay, so one account can be logged in several times.
        db_->Exec("DELETE FROM sessions WHERE account_id = ? AND expires_at <= ?", {account, now});
        db_->Exec("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
                  {digest, account, expires});
    });
    {
        // Cached only after the transaction has succeeded, so a failed insert leaves no session
        // that works here alone.
        std::unique_lock sessions(sessionsMutex_);
        sessions_[digest] = {account, expires, NowMs()};
    }
    json reply = {{"success", true},
                  {"accountId", account},
                  {"created", created},
                  {"session", token},
                  {"sessionExpiresAt", expires},
                  {"displayName", displayName ? json(*displayName) : json(nullptr)}};
    // Sent once, on creation, and only if the server made it: just its hash is kept, so a client
    // that loses it cannot ask for it again.
    if (created && !ownSecret) reply["secret"] = secret;
    return {200, WithBalances(std::move(reply), account)};
}

// Turns a session token into its account, or nullopt if it is unknown or expired. The cache is
// tried first, and a miss or a stale entry costs one query, whose result refreshes the cache.
std::optional<long long> GameService::Authenticate(const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    std::string digest = Sha256Hex(token);
    if (auto cached = FromSessionCache(digest, true)) return cached;
    // Taken before the query, so the entry's age counts from before the row was read and time
    // spent waiting for the database does not make it look fresher.
    long long now = clock_.NowSeconds(), nowMs = NowMs();
    // Started by another server process on the same database, before a restart, or not checked for a
    // while: a logout anywhere deletes the row.
    std::vector<SqlRow> rows;
    {
        std::lock_guard lock(dbMutex_);
        rows = db_->Query("SELECT account_id, expires_at FROM sessions WHERE token_hash = ?", {digest});
    }
    std::unique_lock sessions(sessionsMutex_);
    if (rows.empty() || rows[0].Int(1) <= now) {
        // Drops an entry the database no longer supports. A session ends at its expiry second
        // itself: one that expires at 1000 is refused at 1000.
        sessions_.erase(digest);
        return std::nullopt;
    }
    if (sessions_.size() > 100000) sessions_.clear();  // a bound on memory; the database has them all
    sessions_[digest] = {rows[0].Int(0), rows[0].Int(1), nowMs};
    return rows[0].Int(0);
}

// Here nullopt means "not known from the cache", not "invalid". With wait false it also gives up
// when the lock is not free at once, so the calling thread never blocks on it.
std::optional<long long> GameService::FromSessionCache(const std::string& digest, bool wait) {
    std::shared_lock sessions(sessionsMutex_, std::defer_lock);
    if (wait)
        sessions.lock();
    else if (!sessions.try_lock())
        return std::nullopt;
    auto found = sessions_.find(digest);
    // With sessionCacheMs at 5000, an entry checked at 10000 serves up to 14999 and must be
    // checked again from 15000. A value of 0 turns the cache off. Expiry is tested separately, as
    // a session can end while its entry is still fresh.
    if (found == sessions_.end() || NowMs() - found->second.checkedMs >= config_.sessionCacheMs ||
        found->second.expiresAt <= clock_.NowSeconds())
        return std::nullopt;
    return found->second.account;
}

// Asks the cache alone and never the database, for a caller that must not wait. On nullopt,
// Authenticate can still find the session.
std::optional<long long> GameService::CachedSession(const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    return FromSessionCache(Sha256Hex(token), false);
}

// Ends one session and leaves the account's others. An unknown token is answered with success too,
// so a repeated logout does no harm. Another server may accept the token until its own cache entry
// is sessionCacheMs old.
HttpReply GameService::Logout(const std::string& token) {
    if (token.empty() || token.size() > 256) return Refusal(401, "session_required", "log in first");
    std::string digest = Sha256Hex(token);
    {
        // The row goes before the cache entry. In the other order, an Authenticate running between
        // the two could read the row and cache it again.
        std::lock_guard lock(dbMutex_);
        db_->Exec("DELETE FROM sessions WHERE token_hash = ?", {digest});
    }
    std::unique_lock sessions(sessionsMutex_);
    sessions_.erase(digest);
    return JsonReply(200, json{{"success", true}});
}

// Makes servers that share a PostgreSQL database change one account in turn: the row lock lasts
// until the transaction ends, so this must run inside one. With SQLite it does nothing.
void GameService::LockAccount(long long account) {
    if (db_->dialect() == Dialect::Postgres)
        db_->Exec("SELECT 1 FROM balances WHERE account_id = ? FOR UPDATE", {account});
}

// PT and the version are stored, while SR is worked out from today's withdrawals, so it starts
// again at zero with a new day without anything being reset. It takes no lock itself and so can
// run inside a change that already holds dbMutex_.
GameService::Balances GameService::ReadBalances(long long account) {
    Balances b;
    auto rows = db_->Query("SELECT pt, version FROM balances WHERE account_id = ?", {account});
    if (!rows.empty()) {
        b.pt = rows[0].Int(0);
        b.version = rows[0].Int(1);
    }
    b.sr = ReadWithdrawnToday(account);
    return b;
}

void GameService::LockPayee(long long payee) {
    // Every game account of one payout account changes its day's total in turn, whichever server.
    if (db_->dialect() == Dialect::Postgres)
        db_->Exec("SELECT pg_advisory_xact_lock(7306, CAST(? % 2147483647 AS INTEGER))", {payee});
}

// Counts each withdrawal of the payout account that has not failed, so one still pending already
// uses up the day. COALESCE turns a day without rows into 0, and the aggregate always returns one
// row.
long long GameService::ReadPayeeWithdrawnToday(long long payee) {
    return db_
        ->Query(
            "SELECT COALESCE(SUM(amount), 0) FROM withdrawals WHERE payout_account = ? AND day = ?"
            " AND status <> 'failed'",
            {payee, static_cast<long long>(clock_.DayNumber())})
        .at(0)
        .Int(0);
}

long long GameService::ReadWithdrawnToday(long long account) {
    // A linked account shows its payout account's day: that is what the limit counts.
    if (auto payee = LinkedPayoutAccount(account)) return ReadPayeeWithdrawnToday(*payee);
    // Without a linked payout account the day comes from this account's own ledger: withdrawing
    // 500 and getting 200 back gives 300.
    auto sr = db_->Query(
        "SELECT COALESCE(SUM(CASE WHEN kind = 'withdraw' THEN amount WHEN kind = 'refund' THEN -amount ELSE "
        "0 END), 0)"
        " FROM ledger WHERE account_id = ? AND day = ? AND kind <> 'grant'",
        {account, static_cast<long long>(clock_.DayNumber())});
    // A refund booked today for an earlier day's withdrawal can make the sum negative; it then
    // counts as 0 and does not add to today's allowance.
    return sr.empty() ? 0 : std::max(0LL, sr[0].Int(0));
}

// Adds the current balances and limits to a reply and turns it into text. Called inside a change,
// it reads what that change has just written, since it uses the same connection and transaction.
std::string GameService::WithBalances(json reply, long long account) {
    Balances b = ReadBalances(account);
    reply["balances"] = {{"PT", b.pt}, {"SR", b.sr}};
    reply["version"] = b.version;
    reply["withdrawnToday"] = b.sr;
    reply["limit"] = config_.withdrawLimit;
    // The next UTC midnight in seconds: at 100000 the division gives 1, so the result is 2 * 86400
    // = 172800. Exactly at midnight it is the following one.
    reply["resetsAt"] = (clock_.NowSeconds() / 86400 + 1) * 86400;
    return reply.dump();
}

HttpReply GameService::FunctionReply(int status, const std::string& type, bool success,
                                     const std::string& data, long long account) {
    return {status, WithBalances(json{{"type", type}, {"success", success}, {"data", data}}, account)};
}

// Runs a change at most once per account and key, and gives a repeat the first reply. It returns
// only when the change is committed or has failed, so the job on its stack and whatever the change
// captures by reference stay alive long enough.
HttpReply GameService::Idempotent(long long account, const std::string& key, const std::string& what,
                                  const std::string& body, const Change& change) {
    if (key.empty() || key.size() > 128)
        return Refusal(400, "idempotency_key_required",
                       "a change needs an Idempotency-Key header (1-128 characters)");
    // The function's name is hashed with the body, so a key used for startLevel cannot fetch a
    // reply for drawWheel even if both bodies are empty.
    ChangeJob job{account, key, Sha256Hex(what + "\n" + body), &change};
    return Enqueue(job);
}

// Whichever caller finds nobody writing becomes the writer for all that is queued. If A is writing
// while B, C and D arrive, one of those three wakes when A is done and writes all three. A change
// may therefore run on another caller's thread.
HttpReply GameService::Enqueue(ChangeJob& job) {
    // Group commit: changes that arrive while one batch is being written go together into the next one,
    // which costs one synced commit for all of them.
    std::unique_lock queue(queueMutex_);
    queue_.push_back(&job);
    while (!job.done) {
        if (writing_) {
            queueDone_.wait(queue);
            continue;
        }
        writing_ = true;
        std::vector<ChangeJob*> batch;
        // The swap takes the whole queue and leaves it empty for newcomers. This caller's own job
        // is always in it, because jobs taken by an earlier writer were marked done before
        // writing_ could be seen as false.
        batch.swap(queue_);
        queue.unlock();
        try {
            WriteBatch(batch);
        } catch (...) {
            // Every job must end with a reply or an error, as its caller is asleep until done is
            // set. An error a job already has is kept.
            for (ChangeJob* j : batch)
                if (!j->error) j->error = std::current_exception();
        }
        queue.lock();
        // Cleared only after WriteBatch has also updated the index, so the index steps of two
        // batches run in the order of their commits.
        writing_ = false;
        for (ChangeJob* j : batch)
            j->done = true;
        queueDone_.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
    return job.reply;
}

// Writes a batch as one transaction and leaves a reply or an error in each job. The sort is
// stable, so two changes of one account keep the order they came in. Changes run with dbMutex_
// held and must not take it again.
void GameService::WriteBatch(std::vector<ChangeJob*> batch) {
    // Changes lock their accounts in one order, so two servers' batches seldom deadlock; when they do, the
    // database undoes one change, which runs again.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const ChangeJob* a, const ChangeJob* b) { return a->account < b->account; });
    std::vector<std::function<void()>> after;
    {
        std::lock_guard lock(dbMutex_);
        try {
            db_->Begin();
            for (ChangeJob* job : batch) {
                // Each change in its own savepoint: one that fails is undone alone.
                for (int attempt = 1;; ++attempt) {
                    db_->Exec("SAVEPOINT change");
                    try {
                        // Collected per attempt: if the change fails, its steps vanish with this
                        // list, and a retry cannot leave them in twice.
                        AfterCommit own;
                        job->reply = ApplyChange(*job, own);
                        db_->Exec("RELEASE SAVEPOINT change");
                        for (auto& step : own)
                            after.push_back(std::move(step));
                        after.push_back([this] { ++changesWritten_; });
                        break;
                    } catch (const DatabaseError& e) {
                        // Rolling back to a savepoint leaves it defined, so it is released as
                        // well; otherwise each retry would nest another of the same name.
                        db_->Exec("ROLLBACK TO SAVEPOINT change");
                        db_->Exec("RELEASE SAVEPOINT change");
                        // Five attempts at most. The rollback also removed the claimed key, so a
                        // retry starts clean and a change refused as a conflict can be sent again
                        // with the same key.
                        if (e.retryable() && attempt < 5) continue;
                        if (e.constraint())
                            job->reply =
                                Refusal(409, "conflict",
                                        "the change conflicts with another one; nothing was changed");
                        else
                            job->error = std::current_exception();
                        break;
                    }
                }
            }
            db_->Commit();
        } catch (...) {
            // Reached when the commit fails or a change throws something other than a
            // DatabaseError. The whole transaction is lost then, so every job gets the error, even
            // one that already had a reply, and no index step runs.
            try {
                db_->Rollback();
            } catch (...) {
            }
            for (ChangeJob* job : batch)
                job->error = std::current_exception();
            return;
        }
    }
    // Runs after the commit and with dbMutex_ released, so a slow index does not hold up database
    // work and never shows a score that was rolled back.
    ApplyToIndex(after);
}

// Runs the steps under the exclusive index lock, which also guards the names they may change. A
// step that throws does not stop the ones after it.
void GameService::ApplyToIndex(const std::vector<std::function<void()>>& steps) {
    if (steps.empty()) return;
    std::unique_lock lock(indexMutex_);
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception& e) {
            // Committed already: the index catches up from the database.
            MarkIndexStale("missed a write", e);
        }
    }
}

// Handles one job inside its savepoint: lock the account, claim the key, make the change, store
// the reply. A refusal the change returns is stored as well, so repeating the request gives the
// same refusal even if it would now succeed.
HttpReply GameService::ApplyChange(ChangeJob& job, AfterCommit& after) {
    if (job.account != 0) LockAccount(job.account);
    if (job.key.empty()) return (*job.change)(after);  // the server's own change, not a request's
    // The key is claimed before the change is made: the same key on another server waits for this
    // transaction and then reads its reply, instead of making the change a second time.
    bool claimed = !db_->Query(
                           "INSERT INTO idempotency (account_id, key, request_hash, status, body, created_at)"
                           " VALUES (?, ?, ?, 0, '', ?) ON CONFLICT (account_id, key) DO NOTHING"
                           " RETURNING status",
                           {job.account, job.key, job.requestHash, clock_.NowSeconds()})
                        .empty();
    if (!claimed) {
        auto stored =
            db_->Query("SELECT request_hash, status, body FROM idempotency WHERE account_id = ? AND key = ?",
                       {job.account, job.key});
        // Same key but a different hash: replaying the stored reply would answer a request that
        // was never carried out, so it is refused.
        if (stored.at(0).Text(0) != job.requestHash)
            return Refusal(422, "idempotency_key_reused",
                           "this Idempotency-Key was used for another request");
        return HttpReply{static_cast<int>(stored[0].Int(1)), stored[0].Text(2)};
    }
    HttpReply fresh = (*job.change)(after);
    // Fills the claimed row, which held status 0 and an empty body, in the same transaction as the
    // change: either both are kept or neither.
    db_->Exec("UPDATE idempotency SET status = ?, body = ? WHERE account_id = ? AND key = ?",
              {static_cast<long long>(fresh.status), fresh.body, job.account, job.key});
    return fresh;
}

// Accepts a score only up to what verified runs support and replies with the score that stands
// afterwards, which can be higher than the one sent.
HttpReply GameService::UpdateHighScore(long long account, const json& args, AfterCommit& after) {
    const auto& field = args.contains("amount") ? args["amount"] : json();
    if (!field.is_number_integer() || field.get<long long>() < 0 || field.get<long long>() > config_.maxScore)
        return FunctionReply(400, "UpdateHighScore", false,
                             "amount must be a score from 0 to " + std::to_string(config_.maxScore), account);
    long long score = field.get<long long>();
    auto verified = db_->Query("SELECT value FROM verified_scores WHERE account_id = ? AND statistic = ?",
                               {account, kStatistic});
    long long supported = verified.empty() ? 0 : verified[0].Int(0);
    // No verified row means 0 is supported, so such an account can submit only a score of 0.
    if (score > supported) {
        json refusal = {{"type", "UpdateHighScore"},
                        {"success", false},
                        {"error", "score_unverified"},
                        {"data", "verified runs support a score of " + std::to_string(supported)}};
        return {400, WithBalances(std::move(refusal), account)};
    }
    // One statement that only ever raises the score, whatever another server does at the same moment.
    bool raised = !db_->Query(
                          "INSERT INTO scores (account_id, statistic, value, updated_at, changed_ms)"
                          " VALUES (?, ?, ?, ?, ?) ON CONFLICT (account_id, statistic) DO UPDATE SET"
                          " value = excluded.value, updated_at = excluded.updated_at,"
                          " changed_ms = excluded.changed_ms WHERE scores.value < excluded.value"
                          " RETURNING value",
                          {account, kStatistic, score, clock_.NowSeconds(), NowMs()})
                       .empty();
    // With 500 stored, 700 passes the WHERE and returns a row, so 700 is kept; 400 returns none,
    // and the stored 500 is read back. An equal score does not count as raised either.
    long long kept = score;
    if (raised)
        after.push_back([this, account, score] {
            // Tested when the step runs, not when it is queued, since the index may have gone
            // stale in between. A stale index is filled again from the database, which already has
            // this score.
            if (!indexStale_) index_->Raise(account, score);
        });
    else
        kept = db_->Query("SELECT value FROM scores WHERE account_id = ? AND statistic = ?",
                          {account, kStatistic})
                   .at(0)
                   .Int(0);
    return FunctionReply(200, "UpdateHighScore", true, std::to_string(kept), account);
}

HttpReply GameService::HasDayPassed(long long account) {
    Balances b = ReadBalances(account);
    if (b.sr == 0) return FunctionReply(200, "hasDayPassed", true, "nothing withdrawn today", account);
    return FunctionReply(200, "hasDayPassed", false, std::to_string(b.sr) + " sats withdrawn today", account);
}

// Routes a function by name. Changes go through Idempotent under "function " plus the name; the
// plain reads at the end share one lock. The lambdas refer to args and account here, which stay
// valid because Idempotent waits.
HttpReply GameService::CallFunction(long long account, const std::string& name, const std::string& key,
                                    const std::string& body) {
    auto args = ParseObject(body);
    if (!args) return FunctionReply(400, name, false, "the argument must be a JSON object", account);
    std::string what = "function " + name;
    if (name == "addPoint") {
        // A win is paid only once a verifier has played it again; the client's word buys nothing.
        std::lock_guard lock(dbMutex_);
        if (!args->contains("reason") || (*args)["reason"] == "levelWin")
            return ClaimRefusal(400, name, "claims_only", "level wins are paid through claimRun", account);
        return ClaimRefusal(400, name, "bad_request", "no grant reason is paid through addPoint", account);
    }
    if (name == "startLevel")
        return Idempotent(account, key, what, body, [&](AfterCommit&) { return StartLevel(account); });
    if (name == "issueRuns")
        return Idempotent(account, key, what, body, [&](AfterCommit&) { return IssueRuns(account, *args); });
    if (name == "claimRun")
        return Idempotent(account, key, what, body, [&](AfterCommit&) { return ClaimRun(account, *args); });
    if (name == "claimStatus") return ClaimStatus(account, *args);
    if (name == "UpdateHighScore")
        return Idempotent(account, key, what, body,
                          [&](AfterCommit& after) { return UpdateHighScore(account, *args, after); });
    if (name == "withdraw") return Withdraw(account, key, body);
    if (name == "drawWheel")
        return Idempotent(account, key, what, body, [&](AfterCommit&) { return DrawWheel(account); });
    if (name == "claimWheel")
        return Idempotent(account, key, what, body, [&](AfterCommit&) { return ClaimWheel(account, *args); });
    // Taken only after the changes have been routed away. Held any earlier, it would block the
    // batch writer, which needs the same mutex while this caller waits for it.
    std::lock_guard lock(dbMutex_);
    // The day is the server's: the client's old reset call is answered and changes nothing.
    if (name == "setsatRedeemed")
        return FunctionReply(200, name, true, "the day is kept by the server", account);
    if (name == "getPoints")
        return FunctionReply(200, name, true, std::to_string(ReadBalances(account).pt), account);
    if (name == "getsatRedeemed")
        return FunctionReply(200, name, true, std::to_string(ReadBalances(account).sr), account);
    if (name == "hasDayPassed") return HasDayPassed(account);
    return FunctionReply(404, name, false, "no server function \"" + name + "\"", account);
}

HttpReply GameService::Account(long long account) {
    std::lock_guard lock(dbMutex_);
    auto rows = db_->Query("SELECT display_name FROM accounts WHERE id = ?", {account});
    json reply = {{"success", true},
                  {"accountId", account},
                  {"displayName", rows.empty() || rows[0].IsNull(0) ? json(nullptr) : json(rows[0].Text(0))}};
    return {200, WithBalances(std::move(reply), account)};
}

// The form of the name is checked before a key is claimed, so a malformed name leaves nothing
// stored under that key. Whether the name is free is checked inside the change, together with the
// write.
HttpReply GameService::SetDisplayName(long long account, const std::string& key, const std::string& body) {
    auto request = ParseObject(body);
    if (!request || !(*request)["displayName"].is_string())
        return Refusal(400, "bad_request", "the body must be {\"displayName\": name}");
    std::string name = (*request)["displayName"];
    if (!IsValidDisplayName(name))
        return Refusal(400, "invalid_name", "a name is 3 to 20 letters, digits, spaces, '_' or '-'");
    return Idempotent(account, key, "name", body, [&](AfterCommit& after) {
        std::string nameKey = NameKey(name);
        // The account itself is left out of the search, so a player can change just the case of
        // their own name.
        if (!db_->Query("SELECT id FROM accounts WHERE name_key = ? AND id <> ?", {nameKey, account}).empty())
            return HttpReply{
                409, WithBalances(
                         json{{"success", false}, {"error", "name_taken"}, {"data", "that name is taken"}},
                         account)};
        db_->Exec("UPDATE accounts SET display_name = ?, name_key = ?, name_changed_ms = ? WHERE id = ?",
                  {name, nameKey, NowMs(), account});
        // The leaderboard takes names from this map, so it is updated only once the new name is
        // committed, under the index lock ApplyToIndex holds.
        after.push_back([this, account, name] { names_[account] = name; });
        return HttpReply{200, WithBalances(json{{"success", true}, {"displayName", name}}, account)};
    });
}

// An account without a score gets an empty list, not an entry with 0.
HttpReply GameService::Statistics(long long account) {
    std::vector<SqlRow> rows;
    {
        std::lock_guard lock(dbMutex_);
        rows = db_->Query("SELECT value FROM scores WHERE account_id = ? AND statistic = ?",
                          {account, kStatistic});
    }
    json list = json::array();
    if (!rows.empty()) list.push_back({{"StatisticName", kStatistic}, {"Value", rows[0].Int(0)}});
    return JsonReply(200, json{{"success", true}, {"statistics", list}});
}

// The one path for all leaderboard reads. It returns nullopt only when wait is false and the
// answer would mean waiting, so callers that pass true can dereference the result directly. A
// failing index gives a 503 reply and no exception.
std::optional<HttpReply> GameService::Leaderboard(const RankRead& read, bool wait) {
    std::shared_lock lock(indexMutex_, std::defer_lock);
    if (wait)
        lock.lock();
    else if (index_->shared() || !lock.try_lock())  // a shared index is a network round trip away
        return std::nullopt;
    try {
        // Returns views into names_, valid only while the lock is held, so the JSON is built
        // before the method returns. A player without a name gets an empty one.
        auto nameOf = [this](long long account) {
            auto found = names_.find(account);
            return found == names_.end() ? std::string_view() : std::string_view(found->second);
        };
        return HttpReply{200, LeaderboardJson(read(), kStatistic, nameOf)};
    } catch (const std::exception& e) {
        MarkIndexStale("does not answer", e);
        HttpReply unavailable =
            Refusal(503, "leaderboard_unavailable", "the leaderboard is unavailable for a moment");
        unavailable.retryAfterSeconds = 1;  // the upkeep reconnects and rebuilds the index within seconds
        return unavailable;
    }
}

// Only describes the read; Leaderboard runs it under the lock. Out-of-range requests are bent into
// range: start -5 with count 500 reads 100 entries from 0, and count 0 reads one.
GameService::RankRead GameService::TopRead(long long start, long long count) {
    return
        [this, start, count] { return index_->Range(std::max(0LL, start), std::clamp(count, 1LL, 100LL)); };
}

// For a shared index, hands the read to a launched thread and lets overlapping requests share it.
// False means the index is local: the answer is then not called, and the caller must get the board
// another way.
bool GameService::TopPlayersLater(long long start, long long count,
                                  std::function<void(const HttpReply&)> answer, const ReadLauncher& launch) {
    if (!index_->shared()) return false;
    // Clamped before it serves as the key, so requests for 100 and for 500 entries from the same
    // start share one read.
    std::pair window{std::max(0LL, start), std::clamp(count, 1LL, 100LL)};
    sharedTops_.Do(
        window, std::move(answer),
        [this, window] { return *Leaderboard(TopRead(window.first, window.second), true); }, launch);
    return true;
}

GameService::RankRead GameService::AroundRead(long long account, long long count) {
    return [this, account, count] {
        // Around returning nothing stands for a player the index does not hold. If 7 players have
        // more than 0, the entry made for this one carries 7, the number of players ahead.
        auto entries = index_->Around(account, std::clamp(count, 1LL, 100LL));
        // A player without a score stands with score 0 below everyone who has more.
        if (entries.empty()) entries.push_back({account, 0, index_->CountAbove(0)});
        return entries;
    };
}

HttpReply GameService::TopPlayers(long long, long long start, long long count) {
    return *Leaderboard(TopRead(start, count), true);
}

HttpReply GameService::AroundPlayer(long long account, long long count) {
    return *Leaderboard(AroundRead(account, count), true);
}

// For a thread that must not block: nullopt if the index is shared or its lock is taken, and the
// caller can then use TopPlayersLater or TopPlayers.
std::optional<HttpReply> GameService::TopPlayersAtOnce(long long start, long long count) {
    return Leaderboard(TopRead(start, count), false);
}

std::optional<HttpReply> GameService::AroundPlayerAtOnce(long long account, long long count) {
    return Leaderboard(AroundRead(account, count), false);
}

}  // namespace server
