/*
 * Enters the animation component types in a registry, so it can know them.
 */
#include "platform/anim/register.h"

#include "platform/anim/animator.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Add<Animator>();
    registry.Add<Animation>();
}

}  // namespace eng
