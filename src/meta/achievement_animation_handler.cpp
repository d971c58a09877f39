/*
 * Starts the timed hiding only without an animator and with a positive duration; otherwise
 * DisableObjects waits to be called.
 */
#include "meta/achievement_animation_handler.h"

#include "platform/anim/animator.h"

namespace ps {

void AchievementAnimationHandler::OnEnable() {
    if (GetComponent<eng::Animator>() == nullptr && duration > 0) Invoke("DisableObjects", duration);
}

void AchievementAnimationHandler::DisableObjects() {
    for (const auto& object : objectsToDisable)
        if (eng::GameObject* o = object.get()) o->SetActive(false);
}

}  // namespace ps
