// The player character's health and walking components, as far as the play field needs them: other
// parts find the player character through them.
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace ps {

class PlayerStats : public eng::Behaviour {
  public:
    std::int32_t health = 3;
    static constexpr auto fields = std::tuple{eng::Field{"health", &PlayerStats::health}};
};

class MovementControls : public eng::Behaviour {
  public:
    float speed = 3;
    static constexpr auto fields = std::tuple{eng::Field{"speed", &MovementControls::speed}};
};

}  // namespace ps
