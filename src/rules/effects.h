// Effects by id, and the component that spawns them (the level controller, which holds the templates):
// bricks and pickups find it by this type, so they need nothing of the level controller itself.
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ps {

enum class FxId : std::int32_t { BombBlast = 0, BrickBreak = 1, HammerStrike = 2, RainbowBreak = 3 };

class FxSpawner : public eng::Behaviour {
  public:
    // A copy of effect `fxID` at `blockPos`; null when there is no such effect.
    virtual eng::GameObject* SpawnFxGO(std::int32_t fxID, eng::Vec3 blockPos) = 0;
    eng::GameObject* Spawn(FxId id, eng::Vec3 at) { return SpawnFxGO(std::int32_t(id), at); }
};

}  // namespace ps
