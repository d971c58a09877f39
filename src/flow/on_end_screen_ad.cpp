#include "flow/on_end_screen_ad.h"

#include "flow/ads/home_screen.h"
#include "flow/level_end_panel.h"
#include "online/playfab_game_controller.h"

namespace ps {

void OnEndScreenAd::OnEnable() {
    if (GetComponent<LevelEndPanel>() == nullptr)
        if (HomeScreen* ads = HomeScreen::instance.get()) ads->ShowInterstitial();
    if (!isWin) return;
    if (PlayfabGameController* online = PlayfabGameController::Instance.get()) online->AddPoint(1);
}

}  // namespace ps
