#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace eng {

void AnimatorSystem::AfterUpdate(float dt) {
    const Time::Clock& clock = Time::Of(world_);
    float unscaled = std::min(clock.unscaledDeltaTime, clock.maximumDeltaTime);
    // Events may place or remove objects; removals wait for the end of the frame, so these stay valid.
    for (Animator* a : world_.FindObjectsOfType<Animator>())
        if (a->isActiveAndEnabled()) a->Advance(a->unscaledTime ? unscaled : dt);
    for (Animation* a : world_.FindObjectsOfType<Animation>())
        if (a->isActiveAndEnabled()) a->Advance(a->unscaledTime ? unscaled : dt);
}

}  // namespace eng
