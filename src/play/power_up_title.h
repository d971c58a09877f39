// The title effect that announces a power-up: it plays the power-up cue when created, and its animation's
// last event ends it, handing the shot back to the player.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace ps {

class PowerUpTitle : public eng::Behaviour {
  public:
    void Awake() override;
};

class DisableFXHandler : public eng::Behaviour {
  public:
    void DisableTitleFX();
    static constexpr auto operations =
        std::tuple{eng::Operation{"DisableTitleFX", &DisableFXHandler::DisableTitleFX}};
};

}  // namespace ps
