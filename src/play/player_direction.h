// Turns the player's graphics to face the pointer while aiming or hammering.
#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

class PlayerStats;

class PlayerDirection : public eng::Behaviour {
  public:
    eng::Ref<PlayerStats> player;  // found among the parents

    void Awake() override;
    void Update() override;
};

}  // namespace ps
