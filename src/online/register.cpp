#include "online/register.h"

#include "online/leaderboard_manager.h"
#include "online/on_enable_script_leaderboard.h"
#include "online/playfab_game_controller.h"

namespace ps {

void RegisterOnlineComponents(eng::ComponentRegistry& registry) {
    registry.Add<PlayfabGameController>();
    registry.Add<LeaderboardManager>();
    registry.Add<OnEnableScriptLeaderboard>();
}

}  // namespace ps
