/*
 * Sounds the cue as a title wakes; DisableTitleFX later replaces ActivatePowerUp's UiMode with
 * idle and destroys its own object.
 */
#include "play/power_up_title.h"

#include "platform/core/world.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {

void PowerUpTitle::Awake() {
    PlayCue(world(), "Superpower Select");
}

void DisableFXHandler::DisableTitleFX() {
    PlayState::Of(world()).marbleState = MarbleState::idle;
    world().Destroy(gameObject());
}

}  // namespace ps
