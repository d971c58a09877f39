// The player character's health and walking components, as far as the play field needs them: other
// parts find the player character through them.
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace ps {

// The player character's health: an "Enemy" object (a hazard's projectile or spike) that touches the
// character is switched off, which returns a pooled spike to its pool, and takes `damage` health points.
// Health does not go below 0.
class PlayerStats : public eng::Behaviour {
  public:
    std::int32_t health = 100;
    std::int32_t damage = 10;
    static constexpr auto fields =
        std::tuple{eng::Field{"health", &PlayerStats::health}, eng::Field{"damage", &PlayerStats::damage}};

    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    // What touches the character, whether it collides or enters.
    void Touched(eng::GameObject& object);
};

class MovementControls : public eng::Behaviour {
  public:
    float speed = 3;
    static constexpr auto fields = std::tuple{eng::Field{"speed", &MovementControls::speed}};
};

}  // namespace ps
