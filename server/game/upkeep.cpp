// The upkeep every server runs in the background (other servers' changes, the rank index's repair,
// pruning) and what operators read (readiness, metrics).
#include <cstdio>
#include <map>

#include "server/game/http/metrics.h"
#include "server/game/service.h"

namespace server {

using nlohmann::json;

// The exchange lets only the first failure of a stale spell through, so staleSinceMs_ keeps the
// start of the gap and the log gets one line. Further failures return silently until RepairIndex
// clears the flag.
void GameService::MarkIndexStale(const char* what, const std::exception& e) {
    if (indexStale_.exchange(true)) return;
    staleSinceMs_ = NowMs();
    std::fprintf(stderr, "pentashot-server: the rank index %s; it is rebuilt from the database: %s\n", what,
                 e.what());
}

// One upkeep round. SyncScores runs before RepairIndex, so a raise that fails on a shared index
// can be made good by the rebuild in the same round. The prune time is stored before Prune runs,
// so a prune that throws waits a full interval before its next try.
void GameService::SyncNow() {
    SyncNames();
    SyncScores();
    RepairIndex();
    long long now = NowMs();
    if (now - lastPruneMs_ >= config_.pruneIntervalSeconds * 1000) {
        lastPruneMs_ = now;
        Prune();
    }
}

void GameService::SyncNames() {
    // Re-reads the last seconds each round: a change stamped earlier can commit later.
    constexpr long long kOverlapMs = 10000;
    // Taken before the query, so a change committed while it runs falls into the next window. With
    // started at 50000, the next round asks for stamps from 40000 on, and finds a change stamped
    // 42000 that was committed at 51000.
    long long started = NowMs();
    std::vector<SqlRow> rows;
    {
        std::lock_guard lock(dbMutex_);
        rows = db_->Query(
            "SELECT id, display_name FROM accounts WHERE name_changed_ms >= ? AND display_name IS NOT NULL",
            {namesSeenMs_ - kOverlapMs});
    }
    std::unique_lock lock(indexMutex_);
    for (const auto& row : rows)
        names_[row.Int(0)] = row.Text(1);
    // Moves on only after the rows are applied: a query that throws leaves the old mark, and the
    // next round covers the same span again. Rows read twice just set the same name again.
    namesSeenMs_ = started;
}

void GameService::SyncScores() {
    constexpr long long kOverlapMs = 2000;
    long long started = NowMs();
    std::vector<SqlRow> rows;
    {
        std::lock_guard lock(dbMutex_);
        // By the change time alone: with the statistic in the condition SQLite scans the score index
        // instead, every row of it.
        // A shared index has every server's own writes already; the verifiers' raises reach it from
        // verified_scores (each server raises them: a raise is idempotent).
        rows =
            db_->Query(index_->shared()
                           ? "SELECT account_id, value, statistic FROM verified_scores WHERE changed_ms >= ?"
                           : "SELECT account_id, value, statistic FROM scores WHERE changed_ms >= ?",
                       {scoresSeenMs_ - kOverlapMs});
    }
    std::unique_lock lock(indexMutex_);
    try {
        // The query leaves the statistic out, so it is filtered here; rows of other statistics
        // must not reach the index.
        for (const auto& row : rows)
            if (row.Text(2) == kStatistic) index_->Raise(row.Int(0), row.Int(1));
    } catch (const std::exception& e) {
        MarkIndexStale("missed a verified score", e);  // the rebuild reads every score
    }
    scoresSeenMs_ = started;
}

void GameService::RepairIndex() {
    if (!index_->shared()) return;
    bool lost = false;
    try {
        lost = index_->Lost();
    } catch (const std::exception& e) {
        MarkIndexStale("does not answer", e);  // still away; asked again next round
        return;
    }
    // A rebuild has two causes: the index reports its data lost, or this server noted a write or
    // an answer it missed. The flag therefore also forces a rebuild in the first round in which an
    // unreachable index answers again, even if it lost nothing.
    if (!lost && !indexStale_) return;
    // Cleared first: a write that misses the index while this runs marks it again.
    indexStale_ = false;
    staleSinceMs_ = 0;
    // The scores are copied out under dbMutex_ and loaded after its release, so a slow index does
    // not hold up database work.
    std::vector<std::pair<long long, long long>> scores;
    {
        std::lock_guard lock(dbMutex_);
        for (const auto& row :
             db_->Query("SELECT account_id, value FROM scores WHERE statistic = ?", {kStatistic}))
            scores.emplace_back(row.Int(0), row.Int(1));
    }
    try {
        index_->Load(scores);  // only raises, so other servers' newer writes stay
        // Reached only when the whole load succeeded. A load that throws midway leaves the index
        // unmarked and sets the stale flag, so the next round starts the rebuild again.
        index_->MarkBuilt();
        std::fprintf(stderr, "pentashot-server: the rank index was rebuilt from the database (%zu scores)\n",
                     scores.size());
    } catch (const std::exception& e) {
        MarkIndexStale("failed during its rebuild", e);
    }
}

// Expiry times are in seconds and include the present second; verdict_ms is in milliseconds. An
// idempotency row goes only once it is older than its lifetime: at now 10000 with 3600 seconds to
// live, one created at 6400 stays and one from 6399 is deleted. One lock spans all the deletes, so
// other users of the connection wait for the whole prune.
void GameService::Prune() {
    long long now = clock_.NowSeconds();
    std::lock_guard lock(dbMutex_);
    db_->Exec("DELETE FROM sessions WHERE expires_at <= ?", {now});
    db_->Exec("DELETE FROM idempotency WHERE created_at < ?", {now - config_.idempotencyTtlSeconds});
    db_->Exec("DELETE FROM runs WHERE expires_at <= ?", {now});
    CreationQuota::Prune(*db_, NowMs());
    // A pending claim waits for its verdict however old it is; its run stays spent after the prune, as
    // runs.used says so until the run itself expires.
    db_->Exec("DELETE FROM claims WHERE state <> 'pending' AND verdict_ms < ?",
              {NowMs() - config_.claimRetentionSeconds * 1000});
}

std::string GameService::MetricsText() {
    // The known states start at 0 so that their series appear even without rows; a state found
    // only in the database adds its own line.
    std::map<std::string, long long> byState = {{"pending", 0}, {"paid", 0}, {"failed", 0}};
    std::map<std::string, long long> claimsByState = {{"pending", 0}, {"verified", 0}, {"refused", 0}};
    long long oldestPending = 0, oldestClaimAge = 0, now = clock_.NowSeconds();
    {
        std::lock_guard lock(dbMutex_);
        for (const auto& row : db_->Query("SELECT status, COUNT(*) FROM withdrawals GROUP BY status"))
            byState[row.Text(0)] = row.Int(1);
        // MIN over no rows still returns one row, holding NULL, so the null test is what keeps the
        // age at 0. With now at 1000 and the oldest at 940, the age is 60.
        auto oldest = db_->Query("SELECT MIN(created_at) FROM withdrawals WHERE status = 'pending'");
        if (!oldest.empty() && !oldest[0].IsNull(0)) oldestPending = now - oldest[0].Int(0);
        for (const auto& row : db_->Query("SELECT state, COUNT(*) FROM claims GROUP BY state"))
            claimsByState[row.Text(0)] = row.Int(1);
        auto oldestClaim = db_->Query("SELECT MIN(claimed_at) FROM claims WHERE state = 'pending'");
        if (!oldestClaim.empty() && !oldestClaim[0].IsNull(0)) oldestClaimAge = now - oldestClaim[0].Int(0);
    }
    std::size_t queued = 0;
    {
        std::lock_guard lock(queueMutex_);
        queued = queue_.size();
    }
    // Copied once so that the zero test and the subtraction below see the same value. The flag and
    // the time change one after the other, so the flag can be set while the time is still 0;
    // without the test the lag would then be counted from the epoch.
    long long staleSince = staleSinceMs_;
    std::string out;
    out += "# HELP pentashot_withdrawals Withdrawals in the database, by state.\n";
    out += "# TYPE pentashot_withdrawals gauge\n";
    for (const auto& [state, count] : byState)
        out += "pentashot_withdrawals{state=\"" + state + "\"} " + std::to_string(count) + "\n";
    out += MetricText("pentashot_withdrawal_pending_age_seconds", "gauge",
                      "Age of the oldest pending withdrawal (0 when none is pending).",
                      static_cast<double>(oldestPending));
    out +=
        "# HELP pentashot_claims Claims of level runs in the database, by state (the verifiers' queue is the"
        " pending ones).\n";
    out += "# TYPE pentashot_claims gauge\n";
    for (const auto& [state, count] : claimsByState)
        out += "pentashot_claims{state=\"" + state + "\"} " + std::to_string(count) + "\n";
    out += MetricText("pentashot_claim_pending_age_seconds", "gauge",
                      "Age of the oldest claim waiting for its verdict (0 when none waits).",
                      static_cast<double>(oldestClaimAge));
    out += MetricText("pentashot_changes_total", "counter", "Changes this server committed.",
                      static_cast<double>(changesWritten_.load()));
    out += MetricText("pentashot_write_queue_depth", "gauge", "Changes waiting for the next group commit.",
                      static_cast<double>(queued));
    out += MetricText("pentashot_rank_index_stale", "gauge",
                      "1 while the rank index misses writes and waits for its rebuild.", indexStale_ ? 1 : 0);
    out += MetricText("pentashot_rank_index_lag_seconds", "gauge",
                      "How long the rank index has been behind the database.",
                      indexStale_ && staleSince ? static_cast<double>(NowMs() - staleSince) / 1000 : 0);
    return out;
}

// The two checks are caught separately, so the reply names each part that fails. A stale index
// that still answers counts as ready and is only reported as catching up; an unreachable database
// or index turns the status into 503.
HttpReply GameService::Ready() {
    json checks = json::object();
    bool ready = true;
    try {
        std::lock_guard lock(dbMutex_);
        db_->Query("SELECT 1");
        checks["database"] = "ok";
    } catch (const std::exception&) {
        checks["database"] = "unreachable";
        ready = false;
    }
    try {
        index_->Ping();
        checks["rankIndex"] = indexStale_ ? "catching up" : "ok";
    } catch (const std::exception&) {
        checks["rankIndex"] = "unreachable";
        ready = false;
    }
    return {ready ? 200 : 503, json{{"success", ready}, {"checks", checks}}.dump()};
}

}  // namespace server
