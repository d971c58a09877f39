#include "online/register.h"

#include "online/leaderboard_manager.h"
#include "online/on_enable_script_leaderboard.h"
#include "online/playfab_game_controller.h"

namespace ps {

void RegisterOnlineComponents(eng::ComponentRegistry& registry) {
    registry.Add<PlayfabGameController>("PlayfabGameController");
    registry.Add<LeaderboardManager>("LeaderboardManager");
    registry.Add<OnEnableScriptLeaderboard>("OnEnableScriptLeaderboard");
}

}  // namespace ps
