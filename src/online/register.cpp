/*
 * Adds the online side's components to the registry the caller passes in, one `Add` per type.
 * Nothing is kept between calls, and each type is named as a template argument, so its header is
 * included above.
 */
#include "online/register.h"

#include "online/fetch_balance.h"
#include "online/fire_base_database_controller.h"
#include "online/leaderboard_manager.h"
#include "online/on_enable_script_leaderboard.h"
#include "online/online_panels.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "online/share_manager.h"

namespace ps {

void RegisterOnlineComponents(eng::ComponentRegistry& registry) {
    registry.Add<PlayfabGameController>();
    registry.Add<LeaderboardManager>();
    registry.Add<OnEnableScriptLeaderboard>();
    registry.Add<PayoutLogin>();
    registry.Add<FireBaseDatabaseController>();
    registry.Add<OnlinePanels>();
    registry.Add<fetchBalance>();
    registry.Add<ShareManager>();
}

}  // namespace ps
