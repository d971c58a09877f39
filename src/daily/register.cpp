/*
 * Adds the daily components to the registry that is passed in.
 */
#include "daily/register.h"

#include "daily/activate_daily_reward.h"
#include "daily/connection_establishment.h"
#include "daily/daily_challenge.h"
#include "daily/wheel_controller.h"
#include "daily/wheel_piece.h"

namespace ps {

void RegisterDailyComponents(eng::ComponentRegistry& registry) {
    registry.Add<ConnectionEstablishment>();
    registry.Add<ActivateDailyReward>();
    registry.Add<DailyChallenge>();
    // The wheel types are given explicit names with the namespace in front; changing one of these
    // strings breaks content that refers to it.
    registry.Add<FortuneWheel::GameController>("FortuneWheel.GameController");
    registry.Add<FortuneWheel::PieceObject>("FortuneWheel.PieceObject");
    registry.Add<FortuneWheel::Stopper>("FortuneWheel.Stopper");
}

}  // namespace ps
