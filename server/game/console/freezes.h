// An operator's freeze of an account (the console's "freeze"): while it stands the account gets no
// grants and no withdrawals. The game's routes ask inside their own transactions, so a freeze committed
// before a grant's group is seen by it.
#pragma once

#include "server/db/database.h"

namespace server::console {

bool IsFrozen(Database& db, long long account);
inline constexpr const char* kFrozenMessage = "this account is frozen; please contact support";

}  // namespace server::console
