// The marble: any object carrying this component is a marble in play.
//
// Marbles fly without gravity, bounce elastically and keep the speed the preview assumes. Two rules of
// our own keep a marble from bouncing for ever, since bounces between the side walls could otherwise go
// on along a nearly horizontal path: each physics step its speed is held at its launch speed (or at
// `cruiseSpeed` when that is set above 0), and, once it has met something, a path flatter than
// `minimumAngle` degrees is tilted to that angle, away from horizontal on the side it was already heading
// (downwards when exactly level). The small push of every contact then carries it on towards the floor.
// Until its first contact it flies exactly where it was aimed, along the preview's line.
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Rigidbody2D;
}

namespace ps {

class VelocityGrenade : public eng::Behaviour {
  public:
    float cruiseSpeed = 0;   // 0: the speed it was launched at
    float minimumAngle = 8;  // degrees from horizontal
    static constexpr auto fields = std::tuple{eng::Field{"cruiseSpeed", &VelocityGrenade::cruiseSpeed},
                                              eng::Field{"minimumAngle", &VelocityGrenade::minimumAngle}};

    // How far a speed boost may raise a marble's held speed, in multiples of its launch speed.
    static constexpr float kMaxBoost = 5;
    // A pickup's kick: the impulse is added to the marble's velocity at once, and the speed it reaches,
    // within kMaxBoost times the launch speed, is the speed held from now on.
    void Boost(eng::Vec2 impulse);

    // A launched marble that has flown this long, or stood still this long (wedged, or come to rest against
    // a corner), would hold its turn open for ever: it is out of play, and the landing floor takes it as
    // landed. Seconds of game time.
    static constexpr float kMaxFlightTime = 30;
    static constexpr float kMaxStallTime = 1;
    bool OutOfPlay() const;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

  private:
    eng::Ref<eng::Rigidbody2D> body_;
    eng::NotCopied<float> heldSpeed_;
    eng::NotCopied<float> launchSpeed_;
    eng::NotCopied<float> flightTime_;
    eng::NotCopied<float> stalledTime_;
    eng::NotCopied<bool> touched_;
};

}  // namespace ps
