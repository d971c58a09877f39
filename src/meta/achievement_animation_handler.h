// AchievementAnimationHandler: hides the reward animation's objects when it ends. The animation's last
// event calls DisableObjects; without an animator, `duration` seconds after the object shows.
#pragma once

#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace ps {

class AchievementAnimationHandler : public eng::Behaviour {
  public:
    std::vector<eng::Ref<eng::GameObject>> objectsToDisable;
    float duration = 1.5f;
    static constexpr auto fields =
        std::tuple{eng::Field{"objectsToDisable", &AchievementAnimationHandler::objectsToDisable},
                   eng::Field{"duration", &AchievementAnimationHandler::duration}};

    void OnEnable() override;
    void DisableObjects();
    static constexpr auto operations =
        std::tuple{eng::Operation{"DisableObjects", &AchievementAnimationHandler::DisableObjects}};
};

}  // namespace ps
