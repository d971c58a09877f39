// The game's back end behind its HTTP routes: accounts and sessions, the point ledger, server functions,
// high scores and leaderboards. Thread-safe: the database is used by one request at a time, leaderboard
// reads go to the rank index only. Several processes can share one PostgreSQL: every rule about points,
// withdrawals and scores is kept by the database's locks and conditional statements, and what a process
// keeps in memory (names, the in-process index, sessions) follows the database within a sync interval.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/common/clock.h"
#include "server/common/periodic.h"
#include "server/db/database.h"
#include "server/game/config.h"
#include "server/game/money/payout_client.h"
#include "server/game/ranking/rank_index.h"
#include "server/game/storage/creation_quota.h"
#include "server/game/ranking/single_flight.h"
#include "wheel_rules/draw.h"

namespace server {
namespace console {
class AdminDesk;
}

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Sent as Retry-After when above 0: how long a refused caller (429, 503) should wait before asking again.
    int retryAfterSeconds = 0;
};

inline constexpr const char* kStatistic = "PlayerScore";

class GameService {
  public:
    GameService(const ServerConfig& config, std::unique_ptr<Database> db, std::unique_ptr<RankIndex> index);
    ~GameService();

    // Opens the database the configuration names (migrating it) and the rank index, rebuilt from it.
    static std::unique_ptr<GameService> Open(const ServerConfig& config);

    // `remote` is the source address, whose new accounts are rate-limited.
    HttpReply Login(const std::string& body, const std::string& remote = "");
    // The account behind a bearer token, if the session is live.
    std::optional<long long> Authenticate(const std::string& token);
    // Ends the session of the token at once on this server, and on the others within a session cache.
    HttpReply Logout(const std::string& token);
    // Whether the database and the rank index answer.
    HttpReply Ready();
    // The service's gauges and counters in the Prometheus text format (the HTTP layer adds its own).
    std::string MetricsText();

    HttpReply Account(long long account);
    HttpReply SetDisplayName(long long account, const std::string& idempotencyKey, const std::string& body);
    HttpReply CallFunction(long long account, const std::string& name, const std::string& idempotencyKey,
                           const std::string& body);
    HttpReply Statistics(long long account);
    HttpReply TopPlayers(long long account, long long start, long long count);
    HttpReply AroundPlayer(long long account, long long count);
    // The same, for the HTTP event loop, which must never wait: answered only from a session this server
    // checked lately and the index in this process with its lock free; nothing when that would wait.
    std::optional<long long> CachedSession(const std::string& token);
    std::optional<HttpReply> TopPlayersAtOnce(long long start, long long count);
    std::optional<HttpReply> AroundPlayerAtOnce(long long account, long long count);
    // A top-N read of a shared index, answered on a thread `launch` gives, after a read that began after
    // this call; overlapping reads of one window share that read. False for an index in process.
    using ReadLauncher = std::function<void(std::function<void()> round)>;
    bool TopPlayersLater(long long start, long long count, std::function<void(const HttpReply&)> answer,
                         const ReadLauncher& launch);

    // "withdraw": debits min(balance, limit - withdrawn today) as a pending withdrawal, pays it through the
    // payout provider and records paid, or failed with a refund. A retry with the same key never pays again.
    HttpReply Withdraw(long long account, const std::string& idempotencyKey, const std::string& body);
    // Asks the payout provider about every pending withdrawal that no server holds (never sending one
    // again) and books the answer. The background settler calls it every settle interval.
    void SettlePending();
    // One round of the background work: other servers' changes, the rank index's repair, pruning.
    void SyncNow();
    // Deletes expired sessions, and idempotency keys and run ids past their time.
    void Prune();

    // The remote record {GamerTag, Email} of the account, replaced whole by a PUT.
    HttpReply PutRemoteRecord(long long account, const std::string& body);
    HttpReply GetRemoteRecord(long long account);

    // Links the account to the payout account behind a login's one-time code, traded with the payout
    // service by this server; a later link replaces it.
    HttpReply LinkPayout(long long account, const std::string& body);
    // The lucky wheel's random source (uniform in [0, n)); tests fix the draws with it.
    void SetWheelRandom(wheel::Random random);
    const wheel::Table& wheelTable() const { return wheel_; }

    ServerClock& clock() { return clock_; }
    RankIndex& rankIndex() { return *index_; }

  private:
    // The operators' console acts through the same group commits as the routes.
    friend class console::AdminDesk;
    struct Balances {
        long long pt = 0, sr = 0, version = 0;
    };
    using AfterCommit = std::vector<std::function<void()>>;
    using Change = std::function<HttpReply(AfterCommit&)>;

    // Runs a state change once per idempotency key: the first reply is stored with the change and
    // returned byte for byte to every retry with the same body.
    HttpReply Idempotent(long long account, const std::string& key, const std::string& what,
                         const std::string& body, const Change& change);
    struct ChangeJob {
        long long account;
        std::string key;
        std::string requestHash;
        const Change* change;
        HttpReply reply;
        std::exception_ptr error;
        bool done = false;
    };
    HttpReply Enqueue(ChangeJob& job);
    void WriteBatch(std::vector<ChangeJob*> batch);
    HttpReply ApplyChange(ChangeJob& job, AfterCommit& after);
    // Holds the account's balance row until the transaction ends, so two servers change one account in
    // turn. (SQLite's BEGIN IMMEDIATE already holds the only writer's lock.)
    void LockAccount(long long account);
    Balances ReadBalances(long long account);
    // Today's withdrawals of the account's payout account when it is linked, else its own.
    long long ReadWithdrawnToday(long long account);
    long long ReadPayeeWithdrawnToday(long long payee);
    // Holds the payout account until the transaction ends (PostgreSQL; SQLite has one writer).
    void LockPayee(long long payee);
    std::string WithBalances(nlohmann::json reply, long long account);
    HttpReply FunctionReply(int status, const std::string& type, bool success, const std::string& data,
                            long long account);
    // Proof of play's request side (server/game/proof/claim_routes.cpp): runs with their seeds, tickets
    // for offline play, claims taken in as pending, and their states.
    nlohmann::json IssueRun(long long account, bool ticket, long long ttlSeconds);
    HttpReply StartLevel(long long account);
    HttpReply IssueRuns(long long account, const nlohmann::json& args);
    HttpReply ClaimRun(long long account, const nlohmann::json& args);
    HttpReply ClaimStatus(long long account, const nlohmann::json& args);
    HttpReply ClaimRefusal(int status, const std::string& type, const std::string& error,
                           const std::string& message, long long account);
    HttpReply UpdateHighScore(long long account, const nlohmann::json& args, AfterCommit& after);
    HttpReply HasDayPassed(long long account);
    // "drawWheel": the piece of a new spin and its id; "claimWheel" {spinId}: a points spin's grant, once.
    HttpReply DrawWheel(long long account);
    HttpReply ClaimWheel(long long account, const nlohmann::json& args);
    HttpReply WheelReply(int status, const std::string& type, bool success, const std::string& data,
                         long long account, nlohmann::json extra);
    int WheelRandomBelow(int n);
    // The linked payout account; the caller holds the database.
    std::optional<long long> LinkedPayoutAccount(long long account);
    HttpReply CreateWithdrawal(long long account, std::string& created);
    // Takes the lease of a pending withdrawal whose lease ran out; false when it is settled or held.
    bool TakeLease(const std::string& id);
    long long LeaseEnd() const;
    long long NowMs() const;
    // Books the provider's answer; returns the withdrawal's reply, empty when the answer was unknown.
    HttpReply Settle(const std::string& id, long long account, const PayoutResult& result);
    // Settle, and when nothing was booked, drops the lease so the next ask need not wait for it.
    HttpReply SettleAndRelease(const std::string& id, long long account, const PayoutResult& result);
    HttpReply WithdrawalReply(const std::string& id, long long account);
    HttpReply WithdrawalReply(const std::string& id, long long account, long long amount,
                              const std::string& status, const std::string& message);
    using RankRead = std::function<std::vector<RankedEntry>()>;
    RankRead TopRead(long long start, long long count);
    RankRead AroundRead(long long account, long long count);
    // Nothing only when `wait` is false and the read would wait (a shared index, or its lock held).
    std::optional<HttpReply> Leaderboard(const RankRead& read, bool wait);
    // The account of a live session this server checked within the session cache time; nothing when
    // it did not, or when `wait` is false and the cache is locked.
    std::optional<long long> FromSessionCache(const std::string& digest, bool wait);
    void Rebuild();
    // Runs index updates after a commit; a failing index is marked stale and rebuilt by the sync.
    void ApplyToIndex(const std::vector<std::function<void()>>& steps);
    void SyncNames();
    void SyncScores();
    void RepairIndex();
    // Marks the index stale (once per outage, with a line on standard error).
    void MarkIndexStale(const char* what, const std::exception& e);

    ServerConfig config_;
    ServerClock clock_;
    std::unique_ptr<Database> db_;
    std::mutex dbMutex_;
    std::mutex queueMutex_;  // the changes waiting for the next batch
    std::condition_variable queueDone_;
    std::vector<ChangeJob*> queue_;
    bool writing_ = false;
    std::unique_ptr<RankIndex> index_;
    SharedReads<std::pair<long long, long long>, HttpReply> sharedTops_;
    std::unique_ptr<PayoutClient> payout_;
    wheel::Table wheel_;
    std::mutex wheelRandomMutex_;
    wheel::Random wheelRandom_;
    mutable std::shared_mutex indexMutex_;  // the rank index and the names beside it
    std::unordered_map<long long, std::string> names_;
    std::atomic<bool> indexStale_{false};  // a write did not reach the index; the sync rebuilds it
    std::atomic<long long> staleSinceMs_{0};
    std::atomic<long long> changesWritten_{0};
    long long namesSeenMs_ = 0, scoresSeenMs_ = 0;
    long long lastPruneMs_ = 0;
    struct Session {
        long long account;
        long long expiresAt;
        long long checkedMs;  // when the database last confirmed it
    };
    std::shared_mutex sessionsMutex_;
    std::unordered_map<std::string, Session> sessions_;  // by token digest
    CreationQuota accountCreation_;
    std::unique_ptr<Periodic> settler_, syncer_;  // last, so they stop before the rest goes
};

// Display-name rules: 3 to 20 characters of letters, digits, space, '_' and '-', no space at either end.
bool IsValidDisplayName(const std::string& name);

}  // namespace server
