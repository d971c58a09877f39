#include "server/game/proof/level_access.h"

namespace server::proof {
namespace {

constexpr long long kSecondsPerDay = 86400;

long long HighestMapWin(Database& db, long long account) {
    auto rows = db.Query("SELECT value FROM verified_scores WHERE account_id = ? AND statistic = ?",
                         {account, kMapLevelStatistic});
    return rows.empty() ? 0 : rows[0].Int(0);
}

}  // namespace

LevelAccess JudgeLevel(Database& db, const PendingClaim& claim, const LevelRules& rules) {
    if (rules.lastMapLevel <= 0) return LevelAccess::Open;
    if (claim.level >= rules.firstDailyLevel) {
        // The daily challenge moves on by one level on each day the game is opened, at most one a day.
        auto created = db.Query("SELECT created_at FROM accounts WHERE id = ?", {claim.account});
        if (created.empty()) return LevelAccess::Locked;
        long long days = claim.claimedAt / kSecondsPerDay - created[0].Int(0) / kSecondsPerDay;
        return claim.level - rules.firstDailyLevel <= days ? LevelAccess::Open : LevelAccess::Locked;
    }
    if (claim.level <= HighestMapWin(db, claim.account) + 1) return LevelAccess::Open;
    // Levels played offline are claimed together and may be taken in any order, or at once by several
    // verifiers: one whose lower levels still wait for their verdicts is judged after them.
    bool lowerPending = !db.Query(
                               "SELECT 1 FROM claims WHERE account_id = ? AND state = 'pending' AND won = 1"
                               " AND level < ? AND run_id <> ? LIMIT 1",
                               {claim.account, static_cast<long long>(claim.level), claim.runId})
                             .empty();
    if (lowerPending) return LevelAccess::Wait;
    // A lower level's verdict may have been written between the two reads above; once none is pending,
    // every one of them is in the frontier read now.
    return claim.level <= HighestMapWin(db, claim.account) + 1 ? LevelAccess::Open : LevelAccess::Locked;
}

}  // namespace server::proof
