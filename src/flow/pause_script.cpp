/*
 * Shows and hides the pause panel and hands the marble state back on resume. LateUpdate keeps
 * before_ current while the panel is hidden and notices the frame it appears, whoever showed it.
 * ResumeButton restores time and state at once, while a coroutine hides the panel later.
 */
#include "flow/pause_script.h"

#include "flow/ads/ads_service.h"
#include "flow/flow_services.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "sound/cues.h"

namespace ps {

void PauseScript::Start() {
    before_ = PlayState::Of(world()).marbleState;
}

bool PauseScript::PanelShown() const {
    eng::GameObject* panel = pausePanel.get();
    return panel != nullptr && panel->activeInHierarchy();
}

void PauseScript::PauseOnFocusLoss() {
    if (eng::Input::windowFocused()) {
        pausedForFocusLoss_ = false;
        return;
    }
    if (pausedForFocusLoss_) return;
    // Returns with the flag still unset, so the test repeats each frame and the pause follows once
    // the ad ends, if the window is still unfocused.
    if (FlowServices* services = FlowServices::Find(world()); services && services->ads().showingAd()) return;
    pausedForFocusLoss_ = true;
    OpenPause();
}

void PauseScript::LateUpdate() {
    PauseOnFocusLoss();
    bool shown = PanelShown();
    if (shown && !shownLastFrame_) {
        ShowStored();
        if (auto* anim = pausePanel->GetComponent<eng::Animator>()) anim->SetTrigger("OnSpawn");
    }
    // The state play is in while the panel is closed is the one Resume gives back.
    if (!shown) before_ = PlayState::Of(world()).marbleState;
    shownLastFrame_ = shown;
}

void PauseScript::OpenPause() {
    // A second open would save the paused state over the one Resume must give back.
    if (PanelShown()) return;
    // Saved before the manager calls below, which may change it.
    before_ = PlayState::Of(world()).marbleState;
    if (GameManager* gm = world().FindObjectOfType<GameManager>()) {
        gm->UiMode();
        gm->PauseButton();
    }
    if (eng::GameObject* p = pausePanel.get()) p->SetActive(true);
    if (eng::GameObject* b = blackScreen.get()) b->SetActive(true);
}

void PauseScript::ResumeButton() {
    if (!PanelShown()) return;
    eng::Time::SetTimeScale(1);
    if (auto* anim = pausePanel->GetComponent<eng::Animator>()) anim->SetTrigger("OnRemove");
    PlayState& play = PlayState::Of(world());
    play.marbleState = before_;
    if (before_ != MarbleState::UiMode) PlayCue(world(), "Jet Pack");
    StartCoroutine(CloseAfterAnimation());
}

eng::Routine PauseScript::CloseAfterAnimation() {
    // Counted in real seconds, so the delay does not depend on the time scale.
    co_await eng::WaitForSecondsRealtime{closeSeconds};
    DisablePause();
}

void PauseScript::DisablePausePanel() {
    DisablePause();
}

void PauseScript::DisablePause() {
    if (eng::GameObject* p = pausePanel.get()) p->SetActive(false);
    if (eng::GameObject* b = blackScreen.get()) b->SetActive(false);
    // Cleared here so that a panel reopened before the next LateUpdate still counts as newly
    // shown.
    shownLastFrame_ = false;
}

}  // namespace ps
