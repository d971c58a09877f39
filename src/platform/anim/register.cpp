#include "platform/anim/register.h"

#include "platform/anim/animator.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Add<Animator>("Animator");
    registry.Add<Animation>("Animation");
}

}  // namespace eng
