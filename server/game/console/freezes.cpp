/*
 * Answers whether an account has a row in the freezes table.
 */
#include "server/game/console/freezes.h"

namespace server::console {

bool IsFrozen(Database& db, long long account) {
    return !db.Query("SELECT 1 FROM account_freezes WHERE account_id = ?", {account}).empty();
}

}  // namespace server::console
