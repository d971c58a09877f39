/*
 * Switches the time scale on each click and keeps the label in step.
 */
#include "game/demo/pause_toggle.h"

#include "platform/core/time.h"

namespace ps {

void PauseToggle::Toggle() {
    *pausedHere_ = !*pausedHere_;
    eng::Time::SetTimeScale(*pausedHere_ ? 0.f : 1.f);
    Show();
}

void PauseToggle::OnDestroy() {
    // Restores time only if this button stopped it.
    if (*pausedHere_) eng::Time::SetTimeScale(1);
}

void PauseToggle::Show() {
    if (label) label->text = *pausedHere_ ? resumeText : pauseText;
}

}  // namespace ps
