/*
 * Plays the opening cues on the first press and starts the change to the menu scene on request.
 */
#include "flow/splash_screen.h"

#include "flow/scenes.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "sound/cues.h"

namespace ps {

void SplashScreen::Start() {
    canGenerateSound = true;
}

void SplashScreen::Update() {
    if (canGenerateSound && eng::Input::rawPointerPressed()) {
        // Cleared before the cues play, so later presses stay silent until Start sets it again.
        canGenerateSound = false;
        PlayCue(world(), "UI Sound 1");
        PlayCue(world(), "Curtain Open");
    }
}

void SplashScreen::LoadMainLevel() {
    eng::GameObject* curtain = loadingScreen.get();
    if (curtain != nullptr) curtain->SetActive(true);
    change_.Begin(*this, curtain ? curtain->GetComponent<eng::Animator>() : nullptr, kMenuScene);
}

}  // namespace ps
