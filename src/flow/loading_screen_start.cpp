#include "flow/loading_screen_start.h"

#include "flow/sound_settings.h"
#include "platform/anim/animator.h"
#include "sound/cues.h"

namespace ps {

void LoadingScreenStart::Start() {
    // Every scene starts behind its curtain: the sound settings act from the first cue on.
    ApplySoundSettings(world());
    anim = GetComponent<eng::Animator>();
    if (eng::Animator* a = anim.get()) a->SetTrigger("isOpen");
    PlayCue(world(), "Curtain Close");
}

}  // namespace ps
