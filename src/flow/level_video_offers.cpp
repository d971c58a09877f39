/*
 * Binds three level buttons to handlers and turns an ad's outcome into a notice. Start looks up
 * the GameManager once and keeps a Ref that both watch handlers check again on each press. Each
 * handler first calls the manager's matching enable method, then asks HomeScreen for an ad with
 * its own RewardIntent, and the result ends in NoVideo.
 */
#include "flow/level_video_offers.h"

#include "flow/ads/home_screen.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"

namespace ps {

void LevelVideoOffers::Start() {
    gm_ = world().FindObjectOfType<GameManager>();
    GameManager* gm = gm_.get();
    if (gm == nullptr) return;
    if (eng::ui::Button* b = gm->watchVideoButton.get()) b->onClick.Replace([this] { WatchMovesVideo(); });
    if (eng::ui::Button* b = gm->recieveRewardButton.get()) b->onClick.Replace([this] { RecieveReward(); });
    if (eng::GameObject* o = gm->_DoubleCoinButton.get())
        if (auto* b = o->GetComponent<eng::ui::Button>())
            b->onClick.Replace([this] { WatchDoubleCoinVideo(); });
}

// A paid result empties and hides the text, so a successful retry clears the message an earlier
// failure left.
void LevelVideoOffers::NoVideo(bool paid) {
    if (eng::ui::Text* t = noVideoText.get()) {
        t->text = paid ? "" : "No video right now. Try again in a moment.";
        t->gameObject()->SetActive(!paid);
    }
}

void LevelVideoOffers::WatchMovesVideo() {
    if (GameManager* gm = gm_.get()) gm->EnableMovesVideo();
    HomeScreen* ads = HomeScreen::instance(world());
    if (ads == nullptr) return NoVideo(false);
    // The component may be gone when the ad reports, so the callback captures a Ref and checks it
    // instead of capturing this.
    ads->ShowRewardedAdFor(RewardIntent::Moves, [ref = eng::Ref<LevelVideoOffers>(this)](bool paid) {
        if (LevelVideoOffers* self = ref.get()) self->NoVideo(paid);
    });
}

void LevelVideoOffers::WatchDoubleCoinVideo() {
    if (GameManager* gm = gm_.get()) gm->EnableDoubleCoinVideo();
    HomeScreen* ads = HomeScreen::instance(world());
    if (ads == nullptr) return NoVideo(false);
    ads->ShowRewardedAdFor(RewardIntent::DoubleCoins, [ref = eng::Ref<LevelVideoOffers>(this)](bool paid) {
        if (LevelVideoOffers* self = ref.get()) self->NoVideo(paid);
    });
}

void LevelVideoOffers::RecieveReward() {
    // With a HomeScreen present the whole receipt is left to it; otherwise the panel is just
    // hidden.
    if (HomeScreen* ads = HomeScreen::instance(world())) {
        ads->RecieveReward();
        return;
    }
    if (eng::GameObject* o = rewardPanel.get()) o->SetActive(false);
}

}  // namespace ps
