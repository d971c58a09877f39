// Advances every enabled Animator and Animation on an active object, after the frame's per-frame step
// and its routines, on scaled time (or real time for those that ask for it).
#pragma once

#include "platform/core/system.h"

namespace eng {

class World;

class AnimatorSystem : public EngineSystem {
  public:
    explicit AnimatorSystem(World& world) : world_(world) {}
    void AfterUpdate(float dt) override;

  private:
    World& world_;
};

}  // namespace eng
