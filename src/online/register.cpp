#include "online/register.h"

#include "online/fire_base_database_controller.h"
#include "online/leaderboard_manager.h"
#include "online/on_enable_script_leaderboard.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"

namespace ps {

void RegisterOnlineComponents(eng::ComponentRegistry& registry) {
    registry.Add<PlayfabGameController>();
    registry.Add<LeaderboardManager>();
    registry.Add<OnEnableScriptLeaderboard>();
    registry.Add<PayoutLogin>();
    registry.Add<FireBaseDatabaseController>();
}

}  // namespace ps
