// The hammer: after the power-up is activated, a tap chooses an object of the wave; the player character
// flies to it, strikes, the object is smashed, and the character comes back down.
//
// Rules of our own:
//  - Only objects of the wave (under the level's cube container) can be targets: a tap on a wall, the
//    floor or a marble finds nothing, and the hammer waits for another tap.
//  - The flight steps towards its point and never past it, so a long frame at double speed still strikes;
//    the return is a flight of the same kind back to the resting place, not a fall that depends on gravity
//    or on the bricks below. Arriving there is the landing: the turn closes without spending a move, and
//    the power-up mode ends.
//  - The bricks left are counted again at the landing rather than lowered by one at the strike, so a
//    hurdle or a special brick smashed is never taken for a colour brick.
//  - Once a target is chosen the power-up can no longer be cancelled (see play/power_ups.h).
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "rules/effects.h"

namespace eng {
class Animator;
}

namespace ps {

class GameManager;
class TrajectoryScript;

class HammerScript : public eng::Behaviour {
  public:
    float speed = 5;
    std::uint32_t layer = 0;  // layers a tap can hit
    static constexpr auto fields =
        std::tuple{eng::Field{"speed", &HammerScript::speed}, eng::Field{"layer", &HammerScript::layer}};

    enum class Phase { Waiting, Flying, Striking, Returning };

    eng::Ref<TrajectoryScript> trajectMarble;
    eng::Ref<GameManager> gameManager;
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::GameObject> wheel;
    eng::Ref<eng::GameObject> localGO;
    eng::Ref<eng::GameObject> fxLocalGO;
    eng::Vec3 previousPos;
    eng::Vec3 playerToWheelPos;
    eng::Vec2 localHitPoint;
    eng::Vec2 dir;
    eng::Ref<eng::Animator> playerAnim;
    bool canJump = false;
    bool isGoldBlock = false;
    bool isCoinMultiBlock = false;
    Phase phase = Phase::Waiting;

    void Start() override;
    void Update() override;

    void MoveDown();
    eng::Routine SpawnHammerFx(FxId fxID, eng::Vec3 blockPos);
    static constexpr auto operations = std::tuple{eng::Operation{"MoveDown", &HammerScript::MoveDown}};

  private:
    void ChooseTarget();
    // The wave object a tapped collider belongs to, or null when it is not part of the wave.
    eng::GameObject* WaveObjectOf(eng::GameObject* hit) const;
    // Moves the character towards `to` by at most `step`; returns the distance left.
    float StepTowards(eng::Vec2 to, float step);
    void Land();
    void PlaceWheel();
};

}  // namespace ps
