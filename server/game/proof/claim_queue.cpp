/*
 * Turns pending claims of played levels into verdicts, and pays for the wins. RunOnce leases a
 * batch through Take, has each claim judged for level access and replayed, and hands the outcome
 * to Record, which compares it with what was claimed and lets Write book it. The claims table is
 * the only queue: a claim stays pending under a lease until its verdict is written, so one whose
 * verifier died is taken again when the lease runs out. Several verifiers can therefore work side
 * by side, and the verdict, the points and the scores of a claim are booked in one transaction.
 */
#include "server/game/proof/claim_queue.h"

#include <algorithm>
#include <chrono>

#include "server/game/console/freezes.h"
#include "server/game/proof/level_access.h"
#include "server/game/storage/shared_settings.h"

namespace server::proof {

// Leases and verdict times are in milliseconds, unlike the seconds of the ledger; the two must not
// be mixed in one column.
long long ClaimQueue::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now().time_since_epoch()).count();
}

// Leases up to max claims and counts an attempt for each in the same update, so an attempt that
// ends in a crash is counted too. With now at 1000000 and a lease of 60000, the claim can be taken
// again once the clock is past 1060000.
std::vector<PendingClaim> ClaimQueue::Take(int max) {
    long long now = NowMs();
    // SKIP LOCKED: verifiers taking at the same moment each get other claims instead of waiting in turn.
    std::string pick =
        "SELECT run_id FROM claims WHERE state = 'pending' AND lease_until < ? ORDER BY claimed_ms LIMIT ?";
    if (db_.dialect() == Dialect::Postgres) pick += " FOR UPDATE SKIP LOCKED";
    auto rows = InTransaction(db_, [&] {
        return db_.Query("UPDATE claims SET lease_until = ?, attempts = attempts + 1 WHERE run_id IN (" +
                             pick +
                             ") RETURNING run_id, account_id, level, seed, record, won, waves, coins,"
                             " issued_at, claimed_at, attempts",
                         {now + leaseMs_, now, static_cast<long long>(max)});
    });
    std::vector<PendingClaim> claims;
    for (const auto& row : rows) {
        PendingClaim c;
        c.runId = row.Text(0);
        c.account = row.Int(1);
        c.level = static_cast<int>(row.Int(2));
        // Kept as text because an unsigned 64-bit seed can exceed what a signed database integer
        // holds.
        c.seed = std::stoull(row.Text(3));
        c.record = row.Text(4);
        c.won = row.Int(5) != 0;
        c.wavesCleared = row.Int(6);
        c.coins = row.Int(7);
        c.issuedAt = row.Int(8);
        c.claimedAt = row.Int(9);
        c.attempts = static_cast<int>(row.Int(10));
        claims.push_back(std::move(c));
    }
    return claims;
}

// A run that could not be played is refused with the replay's reason, and one that differs in
// result, waves or coins as a mismatch. A loss that matches is verified but passes pays as false,
// so it earns neither points nor a score.
Verdict ClaimQueue::Record(const PendingClaim& claim, const Replayed& replayed, const GrantRules& rules) {
    if (!replayed.played) return Write(claim, "refused", replayed.reason, false, rules);
    if (replayed.won != claim.won || replayed.wavesCleared != claim.wavesCleared ||
        replayed.coins != claim.coins)
        return Write(claim, "refused", "result_mismatch", false, rules);
    return Write(claim, "verified", replayed.won ? "" : "lost", replayed.won, rules);
}

Verdict ClaimQueue::Write(const PendingClaim& claim, const std::string& state, const std::string& givenReason,
                          bool pays, const GrantRules& rules) {
    // Each round runs the whole transaction again. A retryable database error is tried up to five
    // times in all, without a pause; any other error goes to the caller at once.
    for (int attempt = 1;; ++attempt) {
        try {
            return InTransaction(db_, [&] {
                // Built inside the transaction, so a retry does not inherit points or a reason
                // from the round that failed.
                Verdict verdict{true, state, givenReason, 0};
                // The account's row first, as the server's changes take it: a grant here and a withdrawal
                // there change the balance in turn.
                if (db_.dialect() == Dialect::Postgres)
                    db_.Exec("SELECT 1 FROM balances WHERE account_id = ? FOR UPDATE", {claim.account});
                long long nowMs = NowMs(), now = clock_.NowSeconds();
                // One reading of the day serves both the cap's sum and the ledger row, so a grant
                // near midnight counts on the day it is booked.
                long long today = clock_.DayNumber();
                if (pays) {
                    long long cap =
                        rules.dailyCap
                            ? *rules.dailyCap
                            : ReadSetting(db_, kDailyGrantCapSetting).value_or(kDefaultDailyGrantCap);
                    // Only level wins are summed; grants for other reasons leave the cap
                    // untouched.
                    long long granted =
                        db_.Query(
                               "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = ?"
                               " AND day = ? AND kind = 'grant' AND reason = ?",
                               {claim.account, today, kLevelWinReason})
                            .at(0)
                            .Int(0);
                    // Neither case changes the state: the win stays verified with 0 points and a
                    // reason. A win is paid whole or not at all: with a cap of 100 and 20 a win,
                    // 80 granted so far still pays, 90 does not.
                    if (console::IsFrozen(db_, claim.account))
                        verdict.reason = "account_frozen";
                    else if (granted + rules.pointsPerWin > cap)
                        verdict.reason = "daily_cap";
                    else
                        verdict.points = rules.pointsPerWin;
                }
                // Conditional on the claim still pending: of two verifiers that both replayed it, one writes.
                bool mine = !db_.Query(
                                    "UPDATE claims SET state = ?, reason = ?, points = ?, verified_score = ?,"
                                    " verdict_ms = ?, record = '' WHERE run_id = ? AND state = 'pending'"
                                    " RETURNING run_id",
                                    {state, verdict.reason, verdict.points,
                                     state == "verified" && pays ? static_cast<long long>(claim.level) : 0LL,
                                     nowMs, claim.runId})
                                 .empty();
                // Another verifier has settled the claim, so this one must stop before the grant;
                // RunOnce does not count it.
                if (!mine) return Verdict{};
                if (verdict.points > 0) {
                    // The unique (reason, ref) of grants makes the claim's grant one row, whoever writes it.
                    db_.Exec(
                        "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
                        " VALUES (?, 'grant', ?, ?, ?, ?, ?)",
                        {claim.account, verdict.points, kLevelWinReason, claim.runId, today, now});
                    db_.Exec("UPDATE balances SET pt = pt + ?, version = version + 1 WHERE account_id = ?",
                             {verdict.points, claim.account});
                }
                // Tests the win and not the points, so a frozen or capped account still gets its
                // scores and its next level.
                if (state == "verified" && pays) {
                    // Values only rise. An equal or lower one leaves the row untouched, changed_ms
                    // included, so replaying an old level does not look like news.
                    auto raise = [&](const char* statistic, long long value) {
                        db_.Exec(
                            "INSERT INTO verified_scores (account_id, statistic, value, run_id, updated_at, "
                            "changed_ms)"
                            " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, statistic) DO UPDATE SET"
                            " value = excluded.value, run_id = excluded.run_id,"
                            " updated_at = excluded.updated_at, changed_ms = excluded.changed_ms"
                            " WHERE verified_scores.value < excluded.value",
                            {claim.account, statistic, value, claim.runId, now, nowMs});
                    };
                    // A won level's number is the score it supports (the game's high score is the level).
                    long long score = claim.level;
                    raise(kStatistic, score);
                    // The map's frontier, which opens the next map level to this account's claims.
                    if (claim.level <= rules.levels.lastMapLevel) raise(kMapLevelStatistic, claim.level);
                    // The leaderboard shows it without waiting for the client: servers pick it up by
                    // changed_ms (from scores into their own index, from verified_scores into a shared one).
                    db_.Exec(
                        "INSERT INTO scores (account_id, statistic, value, updated_at, changed_ms)"
                        " VALUES (?, ?, ?, ?, ?) ON CONFLICT (account_id, statistic) DO UPDATE SET"
                        " value = excluded.value, updated_at = excluded.updated_at,"
                        " changed_ms = excluded.changed_ms WHERE scores.value < excluded.value",
                        {claim.account, kStatistic, score, now, nowMs});
                }
                return verdict;
            });
        } catch (const DatabaseError& e) {
            // Thrown on, the error also ends RunOnce; the claims of the batch not yet settled stay
            // pending until their leases run out.
            if (!e.retryable() || attempt >= 5) throw;
        }
    }
}

// Puts a claim back for kWaitMs and returns the attempt that Take counted: 3 became 4 and is 3
// again. Without this, waiting alone would use up kMaxAttempts.
void ClaimQueue::Defer(const PendingClaim& claim) {
    db_.Exec(
        "UPDATE claims SET lease_until = ?, attempts = attempts - 1 WHERE run_id = ? AND state = 'pending'",
        {NowMs() + kWaitMs, claim.runId});
}

// Works through one batch and returns how many verdicts this call wrote itself, leaving out
// deferred claims and those another verifier settled first.
int ClaimQueue::RunOnce(const Replayer& replay, const GrantRules& rules, int max) {
    int recorded = 0;
    std::vector<PendingClaim> claims = Take(max);
    // A level's verdict can open the next one of the same account.
    std::stable_sort(claims.begin(), claims.end(),
                     [](const PendingClaim& a, const PendingClaim& b) { return a.level < b.level; });
    for (const auto& claim : claims) {
        Replayed replayed;
        // Take has already counted this round, so kMaxAttempts replays are allowed and the next
        // round refuses the claim unplayed. This ends a claim whose replay keeps bringing its
        // verifier down.
        if (claim.attempts > kMaxAttempts) {
            replayed.reason = "replay_failed";
        } else {
            // Judged one claim at a time, after the earlier ones were recorded, so a level opened
            // by this same batch is seen.
            LevelAccess access = JudgeLevel(db_, claim, rules.levels);
            if (access == LevelAccess::Wait) {
                Defer(claim);
                continue;
            }
            if (access == LevelAccess::Locked)
                replayed.reason = "level_locked";
            else
                replayed = replay(claim);
        }
        if (Record(claim, replayed, rules).written) ++recorded;
    }
    return recorded;
}

// Includes claims under a lease or deferred, not just those free to be taken.
long long ClaimQueue::PendingCount() {
    return db_.Query("SELECT COUNT(*) FROM claims WHERE state = 'pending'").at(0).Int(0);
}

}  // namespace server::proof
