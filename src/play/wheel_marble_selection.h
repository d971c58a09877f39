// The colour wheel: one press turns it a quarter and selects the next colour of the next volley.
//
// A press held until the wheel has come to rest would turn it again; a step therefore also needs a press
// that has not turned the wheel yet, so that one press is always exactly one step.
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
    static constexpr auto fields = std::tuple{
        eng::Field{"layer", &WheelMarbleSelection::layer}, eng::Field{"speed", &WheelMarbleSelection::speed},
        eng::Field{"playerGraphicsTransform", &WheelMarbleSelection::playerGraphicsTransform}};

    // --- run state
    eng::Quat startingRotation;
    eng::Quat finalRotation;
    float rotateAmount = 0;
    bool canTouchAgain = true;
    bool pressTurnedWheel = false;  // the press now held has already turned the wheel

    void Start() override;
    // Runs before the aiming component, so that a press on the wheel is seen before it could start aiming.
    void Update() override;
    // A press on the wheel's collider.
    void OnPress();

    // Rotation equality as the engine's rotations compare (a dot product within 1e-6 of 1).
    static bool SameRotation(eng::Quat a, eng::Quat b);
    static eng::Quat Lerp(eng::Quat from, eng::Quat to, float t);
};

}  // namespace ps
