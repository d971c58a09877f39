#include "flow/on_end_screen_ad.h"

#include "flow/ads/home_screen.h"
#include "flow/level_end_panel.h"
#include "online/playfab_game_controller.h"
#include "rules/level_data.h"

namespace ps {

void OnEndScreenAd::OnEnable() {
    if (GetComponent<LevelEndPanel>() == nullptr)
        if (HomeScreen* ads = HomeScreen::instance(world())) ads->ShowInterstitial();
    if (!isWin) return;
    PlayfabGameController* online = PlayfabGameController::Instance(world());
    if (online == nullptr) return;
    // The leaderboard ranks by the furthest map level won; the server keeps each player's highest.
    if (LevelData* data = LevelData::Instance(world()); data != nullptr && !data->isDailyChallenge)
        online->OfferHighScore(data->currentSelectedLevel);
}

}  // namespace ps
