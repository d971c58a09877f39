// The colour wheel: one press turns it a quarter and selects the next colour of the next volley; a press
// on its left part turns it back to the colour before. One press is always exactly one step, at the press
// (holding it turns nothing more), and a press while the wheel still turns is a step too.
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

class WheelMarbleSelection : public eng::Behaviour {
  public:
    // --- editor-set
    std::uint32_t layer = 0;  // the wheel's layers, probed under the pointer
    float speed = 5;
    eng::Ref<eng::GameObject> playerGraphicsTransform;
    float backTurnReach =
        0.15f;  // world units left of the middle from which a press turns the wheel back (its left colour)
    static constexpr auto fields = std::tuple{
        eng::Field{"layer", &WheelMarbleSelection::layer}, eng::Field{"speed", &WheelMarbleSelection::speed},
        eng::Field{"playerGraphicsTransform", &WheelMarbleSelection::playerGraphicsTransform},
        eng::Field{"backTurnReach", &WheelMarbleSelection::backTurnReach}};

    // --- run state
    eng::Quat startingRotation;
    eng::Quat finalRotation;
    float rotateAmount = 0;
    bool canTouchAgain = true;  // at rest

    void Start() override;
    // Runs before the aiming component, so that a press on the wheel is seen before it could start aiming.
    void Update() override;
    // A press on the wheel's collider.
    void OnPress();
    // Turns the wheel by whole steps (a quarter each, negative back) and selects the colour it comes to.
    void Turn(int steps);
    // The steps a press at this screen point turns: -1 on the wheel's left part, else 1.
    int TurnFor(eng::Vec2 screen) const;

    // Rotation equality as the engine's rotations compare (a dot product within 1e-6 of 1).
    static bool SameRotation(eng::Quat a, eng::Quat b);
    static eng::Quat Lerp(eng::Quat from, eng::Quat to, float t);
};

}  // namespace ps
