/*
 * Each enabling resets the flags and starts one coroutine that plays the level's results in
 * stages. Update, running beside it, only turns a press into `skip_`, which the coroutine reads
 * between its waits. A skip therefore shortens what is left without leaving out the final texts,
 * the effects or the interstitial request.
 */
#include "flow/level_end_panel.h"

#include <algorithm>

#include "flow/ads/home_screen.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {
namespace {

void SetText(const eng::Ref<eng::ui::Text>& text, int value) {
    if (eng::ui::Text* t = text.get()) t->text = std::to_string(value);
}

}  // namespace

void LevelEndPanel::OnEnable() {
    counting_ = true;
    skip_ = false;
    armed_ = false;
    interstitialAskedAt_ = -1;
    StartCoroutine(AnimateLevelValues());
}

// The first frame after enabling only arms the skip, so a press is heeded from the second frame
// on.
void LevelEndPanel::Update() {
    if (!counting_) return;
    if (armed_ && eng::Input::rawPointerPressed()) skip_ = true;
    armed_ = true;
}

eng::Routine LevelEndPanel::AnimateLevelValues() {
    GameManager* gm = world().FindObjectOfType<GameManager>();
    const int coins = PlayState::Of(world()).currentLevelCoinNum;
    const int pieces = gm ? gm->piecesCollected : 0;
    // Only an exact fill completes a relic: one that grew past its size is compared before the bar's clamp.
    const bool relicCompleted = gm != nullptr && gm->relicSliderValue == 1.f;
    const float slider = gm ? std::clamp(gm->relicSliderValue, 0.f, 1.f) : 0.f;
    const float previous = gm ? std::clamp(gm->previousPiecesCollected, 0.f, 1.f) : 0.f;

    co_await eng::WaitForSeconds{0.7f};
    for (int shown = 0; shown < coins;) {
        if (skip_) {
            shown = coins;
        } else {
            ++shown;
            PlayCue(world(), "Final Score");
            co_await eng::WaitForSeconds{0.07f};
        }
        // A press during the wait puts the full count here at once; the next pass then ends the
        // loop. With no coins the text is left as it was.
        SetText(nextPanelCoinText, skip_ ? coins : shown);
    }
    if (!skip_) co_await eng::WaitForSeconds{0.3f};
    for (int shown = 0; shown < pieces;) {
        if (skip_) {
            shown = pieces;
        } else {
            ++shown;
            PlayCue(world(), "Final Score");
            co_await eng::WaitForSeconds{0.07f};
        }
        SetText(pieceCollectedText, skip_ ? pieces : shown);
    }
    if (pieces > 0)
        if (eng::GameObject* fx = relicCountBurstFX.get()) fx->SetActive(true);
    if (!skip_) co_await eng::WaitForSeconds{2.0f};

    eng::ui::Image* bar = nextPanelRelicProgressImage.get();
    // The fill climbs by 0.05 a pass until it is past `slider`; an empty bar is not animated. A
    // skip jumps past the target in one pass: from 0.2 towards 0.5 it gives 0.55, which ends the
    // loop. The clamp keeps a nearly full bar from going over 1.
    for (float fill = previous; fill <= slider && slider != 0;) {
        fill = skip_ ? std::max(slider, fill) + 0.05f : fill + 0.05f;
        if (!skip_) co_await eng::WaitForSeconds{0.03f};
        if (bar != nullptr) bar->fillAmount = std::clamp(fill, 0.f, 1.f);
    }
    if (relicCompleted) {
        if (eng::ui::Button* relic = relicShowUpGO.get()) {
            if (auto* image = relic->GetComponent<eng::ui::Image>()) image->sprite = relicShowUpSprite;
            relic->interactable = true;
        }
        if (eng::GameObject* fx = relicFillFX.get()) fx->SetActive(true);
    }
    // From here Update ignores presses. The time is noted even when no HomeScreen exists to ask.
    counting_ = false;
    interstitialAskedAt_ = eng::Time::time();
    if (HomeScreen* ads = HomeScreen::instance(world())) ads->ShowInterstitial();
    co_await eng::NextFrame{};
}

}  // namespace ps
