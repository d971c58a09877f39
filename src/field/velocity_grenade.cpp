/*
 * Steers a marble by rewriting its velocity in each physics step and collects the coins it passes
 * through. FixedUpdate fixes the held speed on the first moving step and afterwards rescales the
 * velocity to it; Boost replaces that held speed, and a collision sets the flag that lets
 * FixedUpdate tilt flat paths. The two timers advanced there are what OutOfPlay reads.
 */
#include "field/velocity_grenade.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "rules/play_state.h"

namespace ps {

void VelocityGrenade::Start() {
    body_ = GetComponent<eng::Rigidbody2D>();
}

void VelocityGrenade::FixedUpdate() {
    eng::Rigidbody2D* body = body_.get();
    if (body == nullptr) return;
    eng::Vec2 v = body->velocity();
    float speed = v.magnitude();
    // The clocks start only once a held speed exists, so a marble waiting to be launched never
    // ages. Stalled time restarts whenever the marble moves again; flight time does not.
    if (*heldSpeed_ > 0) {
        *flightTime_ += eng::Time::fixedDeltaTime();
        *stalledTime_ = speed < 0.5f ? *stalledTime_ + eng::Time::fixedDeltaTime() : 0.f;
    }
    // A marble at rest (not launched yet, or stalled) is left alone.
    if (speed < 0.5f) return;
    float& target = *heldSpeed_;
    if (target <= 0) target = cruiseSpeed > 0 ? cruiseSpeed : speed;
    // Set once and untouched by later boosts, so that repeated boosts share one ceiling.
    if (*launchSpeed_ <= 0) *launchSpeed_ = target;
    // At speed 10 and 8 degrees the least vertical part is about 1.39; the tilt below then leaves
    // about 9.90 sideways, and the total is still 10.
    float minimumVertical = target * std::sin(minimumAngle * eng::mathf::Deg2Rad);
    eng::Vec2 held = v * (target / speed);
    if (*touched_ && std::abs(held.y) < minimumVertical) {
        float vy = held.y > 0 ? minimumVertical : -minimumVertical;
        float vx = std::sqrt(std::max(0.f, target * target - vy * vy));
        held = {held.x < 0 ? -vx : vx, vy};
    }
    body->SetVelocity(held);
}

bool VelocityGrenade::OutOfPlay() const {
    return *flightTime_ >= kMaxFlightTime || *stalledTime_ >= kMaxStallTime;
}

void VelocityGrenade::Boost(eng::Vec2 impulse) {
    // Boost may come before Start has filled body_.
    eng::Rigidbody2D* body = body_.get() ? body_.get() : GetComponent<eng::Rigidbody2D>();
    if (body == nullptr) return;
    eng::Vec2 v = body->velocity();
    float& launch = *launchSpeed_;
    // Boosted before its first physics step: the speed it has now is its launch speed.
    if (launch <= 0) launch = cruiseSpeed > 0 ? cruiseSpeed : v.magnitude();
    eng::Vec2 boosted = v + impulse * (1.f / (body->mass > 0 ? body->mass : 1.f));
    // A launch speed of 10 caps the result at 50. A resting marble with no cruise speed has a
    // launch speed of 0, so the cap is 0 and the next line leaves it unmoved, which also avoids
    // dividing by zero.
    float speed = std::min(boosted.magnitude(), launch * kMaxBoost);
    if (speed <= 0) return;
    *heldSpeed_ = speed;
    body->SetVelocity(boosted * (speed / boosted.magnitude()));
}

void VelocityGrenade::OnCollisionEnter2D(const eng::Collision2D&) {
    *touched_ = true;
    // FixedUpdate restores the held speed, so this push bends the path without a lasting gain in
    // speed.
    if (eng::Rigidbody2D* body = body_.get()) body->AddForce({3, -3}, eng::ForceMode2D::Force);
}

void VelocityGrenade::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::GameObject* coin = other.gameObject();
    if (coin == nullptr || !coin->CompareTag("Coin")) return;
    PlayState& play = PlayState::Of(world());
    play.coinNum += play.coinAddition;
    play.currentLevelCoinNum += play.coinAddition;
    // The coin stays for 0.75 while its animation plays; with its box off, another marble cannot
    // collect it again.
    if (auto* box = coin->GetComponent<eng::BoxCollider2D>()) box->SetEnabled(false);
    if (coin->transform().childCount() > 0)
        if (auto* anim = coin->transform().GetChild(0)->gameObject()->GetComponent<eng::Animator>())
            anim->SetTrigger("isCoinCollected");
    world().Destroy(coin, 0.75f);
}

}  // namespace ps
