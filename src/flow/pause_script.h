// Pause in a level: the pause control (or the back key, through the level controller) opens the panel
// and stops the time scale; Resume starts time again, plays the panel's closing animation and gives play
// back the shot state the pause found (not always idle: under the start panel aiming stays off). The
// panel's animator runs on real time, so it pops in while the game stands still.
//
// A window that loses the focus (or is minimised) pauses the level as the pause control does, once per
// loss; focus coming back leaves it paused for the player to resume. Under an ad (which holds the game
// itself) the pause waits until the ad has closed.
#pragma once

#include <tuple>

#include "flow/sound_toggles.h"
#include "platform/core/routine.h"
#include "rules/play_state.h"

namespace eng {
class Animator;
}

namespace ps {

class PauseScript : public SoundToggles {
  public:
    eng::Ref<eng::GameObject> pausePanel;
    eng::Ref<eng::GameObject> blackScreen;
    eng::Ref<eng::Animator> loadScreenAnim;
    float closeSeconds = 0.3f;
    static constexpr auto fields = std::tuple{eng::Field{"soundImgs", &PauseScript::soundImgs},
                                              eng::Field{"musicImgs", &PauseScript::musicImgs},
                                              eng::Field{"soundImg", &PauseScript::soundImg},
                                              eng::Field{"musicImg", &PauseScript::musicImg},
                                              eng::Field{"soundText", &PauseScript::soundText},
                                              eng::Field{"musicText", &PauseScript::musicText},
                                              eng::Field{"pausePanel", &PauseScript::pausePanel},
                                              eng::Field{"blackScreen", &PauseScript::blackScreen},
                                              eng::Field{"loadScreenAnim", &PauseScript::loadScreenAnim},
                                              eng::Field{"closeSeconds", &PauseScript::closeSeconds}};

    void Start() override;
    void LateUpdate() override;
    void SoundToggle() { ToggleSound(); }
    void MusicToggle() { ToggleMusic(); }
    void OpenPause();
    void ResumeButton();
    void DisablePausePanel();
    void DisablePause();
    static constexpr auto operations = std::tuple{eng::Operation{"SoundToggle", &PauseScript::SoundToggle},
                                                  eng::Operation{"MusicToggle", &PauseScript::MusicToggle},
                                                  eng::Operation{"OpenPause", &PauseScript::OpenPause},
                                                  eng::Operation{"ResumeButton", &PauseScript::ResumeButton},
                                                  eng::Operation{"DisablePause", &PauseScript::DisablePause}};
    MarbleState stateBeforePause() const { return before_; }

  private:
    bool PanelShown() const;
    void PauseOnFocusLoss();
    eng::Routine CloseAfterAnimation();
    MarbleState before_ = MarbleState::UiMode;
    bool shownLastFrame_ = false;
    bool pausedForFocusLoss_ = false;
};

}  // namespace ps
