// Whether an account could have played the level it claims, judged from what the server has seen of it
// before its record is replayed. The map opens one level past the highest an account has a verified win
// for; the daily challenge opens one level a day, from the first daily level on the day the account was
// made. A record's starting store says otherwise only when it is forged.
#pragma once

#include "server/db/database.h"
#include "server/game/proof/claim_queue.h"

namespace server::proof {

enum class LevelAccess {
    Open,
    Locked,  // refused: not a level this account could play
    Wait,    // a lower won level of the account is still pending: judged after its verdict
};

// The verified-score statistic of the highest map level an account has a verified win for.
inline constexpr const char* kMapLevelStatistic = "MapLevelWon";

LevelAccess JudgeLevel(Database& db, const PendingClaim& claim, const LevelRules& rules);

}  // namespace server::proof
