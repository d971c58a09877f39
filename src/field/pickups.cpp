/*
 * Reacts to marbles crossing trigger areas and settles the effect through the counters in
 * PlayState, which the rest of the shot also uses. The doubler counts marbles in as they enter,
 * starts on an exit and then sends its copies from a timed routine; the booster and the
 * extra-marble pickup act on entry. A pickup that is used up first loses its trigger area, then
 * plays its end effects, and is destroyed after a delay.
 */
#include "field/pickups.h"

#include "field/special_bricks.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "rules/colours.h"
#include "rules/play_state.h"

namespace ps {
namespace {

// Seconds. This is longer than kDeathFxLife, so the death effect is gone about 0.4 s before the
// object that spawned it.
constexpr float kUsedUpRemoval = 1.1f;
constexpr float kDeathFxLife = 0.7f;
constexpr float kTakenDelay = 0.4f;
constexpr float kEffectLife = 1.f;

// An unset template spawns nothing and gives null. A life of 0 schedules no removal, which suits a
// trail parented to a marble.
eng::GameObject* Spawn(eng::World& world, const eng::Ref<eng::GameObject>& fx, eng::Vec3 at, float life,
                       eng::Transform* parent = nullptr) {
    eng::GameObject* t = fx.get();
    if (t == nullptr) return nullptr;
    eng::GameObject* copy = world.Instantiate(*t, at, eng::Quat::identity(), parent);
    if (life > 0) world.Destroy(copy, life);
    return copy;
}

void SwitchOffArea(eng::GameObject& object) {
    if (auto* circle = object.GetComponent<eng::CircleCollider2D>()) circle->SetEnabled(false);
}

void SetTrigger(const eng::Ref<eng::Animator>& anim, const char* name) {
    if (eng::Animator* a = anim.get()) a->SetTrigger(name);
}

}  // namespace

// Only the entry count is cleared; a doubling already under way keeps its pending marbles and runs
// on.
void ResetBombDoublers(eng::World& world) {
    for (BombDoubler* doubler : world.FindObjectsOfType<BombDoubler>())
        doubler->localMarbleCount = 0;
}

// --- bomb doubler

void BombDoubler::Awake() {
    // The count is also a content field, so a stored value is dropped here.
    localMarbleCount = 0;
    anim = GetComponentInChildren<eng::Animator>(true);
}

// Moves the shared total by the difference only, so the shares of other doublers stay intact:
// going from 3 to 2 adds -1.
void BombDoubler::SetPending(int n) {
    if (n == pending_) return;
    PlayState& play = PlayState::Of(world());
    play.marblesPendingLaunch += n - pending_;
    pending_ = n;
}

void BombDoubler::OnDestroy() {
    // Gives back marbles not yet sent when the doubler is removed in the middle of a doubling;
    // otherwise the shared total would stay raised.
    SetPending(0);
}

void BombDoubler::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::GameObject* o = other.gameObject();
    if (doubling || !IsMarble(o) || o->CompareTag(kBombTag) || o->CompareTag(kRainbowTag)) return;
    Spawn(world(), triggerFX, transform().position(), kEffectLife);
    auto* body = o->GetComponent<eng::Rigidbody2D>();
    // A marble on its way down shows the effect but is not counted.
    if (body != nullptr && body->velocity().y >= 0) localMarbleCount += 1;
}

void BombDoubler::OnTriggerExit2D(eng::Collider2D& other) {
    if (doubling) return;
    PlayState& play = PlayState::Of(world());
    // Tested on exit, so the last counted marble has flown through before the copies start.
    // Whatever object leaves at that moment supplies the velocity and tag for them.
    if (localMarbleCount < play.projectedMarbleCount) return;
    doubling = true;
    SwitchOffArea(*gameObject());
    eng::GameObject* o = other.gameObject();
    auto* body = o != nullptr ? o->GetComponent<eng::Rigidbody2D>() : nullptr;
    // Copied now because the copies are sent later, when this object may have changed course or be
    // gone.
    bombVel = body != nullptr ? body->velocity() : eng::Vec2{};
    currentBombTag = o != nullptr ? o->tag : std::string();
    // The floor waits for the extra marbles that will really be sent.
    int sends = BrickColourOfTag(currentBombTag) >= 0 ? play.projectedMarbleCount : 0;
    play.currentMarbleHitCount += sends;
    SetPending(sends);
    StartCoroutine(BombDoubling());
}

eng::Routine BombDoubler::BombDoubling() {
    for (int i = 0; i < PlayState::Of(world()).projectedMarbleCount; ++i) {
        co_await eng::WaitForSeconds{startTime};
        int colour = BrickColourOfTag(currentBombTag);
        if (canShoot && colour >= 0) CreateBomb(colour);
        co_await eng::WaitForSeconds{intervalTime};
        // CreateBomb clears this flag and the interval restores it. With both waits at 0.5 s,
        // copies go out about 0.5, 1.5 and 2.5 s after the start.
        canShoot = true;
    }
    SetPending(0);
    SwitchOffArea(*gameObject());
    SetTrigger(anim, "isUsed");
    Spawn(world(), deathFX, transform().position(), kDeathFxLife);
    world().Destroy(gameObject(), kUsedUpRemoval);
}

void BombDoubler::CreateBomb(std::int32_t bombNum) {
    canShoot = false;
    // The marble leaves the pending count in the same call that creates it.
    if (pending_ > 0) SetPending(pending_ - 1);
    if (bombNum < 0 || std::size_t(bombNum) >= colorBombs.size()) return;
    eng::GameObject* t = colorBombs[std::size_t(bombNum)].get();
    if (t == nullptr) return;
    eng::GameObject* marble = world().Instantiate(*t, transform().position(), transform().rotation());
    // The impulse adds bombVel divided by the body's mass, so a mass of 1 gets the stored velocity
    // unchanged.
    if (auto* body = marble->GetComponent<eng::Rigidbody2D>())
        body->AddForce(bombVel, eng::ForceMode2D::Impulse);
}

// --- speed booster

void SpeedBoosterScript::Awake() {
    anim = GetComponentInChildren<eng::Animator>(true);
}

void SpeedBoosterScript::OnTriggerEnter2D(eng::Collider2D& other) {
    if (usedUp) return;
    eng::GameObject* o = other.gameObject();
    eng::Vec3 at = transform().position();
    if (IsMarble(o)) {
        Spawn(world(), triggerFX, at, kEffectLife);
        // One trail a marble, however often it is boosted.
        if (eng::GameObject* trail = ballSpeedFX.get();
            trail != nullptr && o->transform().Find(trail->name + "(Clone)") == nullptr)
            Spawn(world(), ballSpeedFX, o->transform().position(), 0, &o->transform());
        if (auto* body = o->GetComponent<eng::Rigidbody2D>()) {
            // With the default multiplier of 4, a velocity of (1, 3) is passed on as (4, 12).
            o->GetComponent<VelocityGrenade>()->Boost(body->velocity() * forceMultiplier);
        }
        // Counts entries, not different marbles: with 3 projected marbles the third entry uses the
        // booster up, even if one marble made two of them.
        enteredMarbleCount += 1;
    }
    if (enteredMarbleCount >= PlayState::Of(world()).projectedMarbleCount) {
        usedUp = true;
        SwitchOffArea(*gameObject());
        SetTrigger(anim, "isUsed");
        Spawn(world(), deathFX, at, kDeathFxLife);
        world().Destroy(gameObject(), kUsedUpRemoval);
    }
}

// --- extra-marble pickup

void ExtraMarbleScript::Awake() {
    anim = GetComponentInChildren<eng::Animator>(true);
}

void ExtraMarbleScript::OnTriggerEnter2D(eng::Collider2D& other) {
    if (taken || !IsMarble(other.gameObject())) return;
    taken = true;
    Spawn(world(), triggerFX, transform().position(), kEffectLife);
    PlayState& play = PlayState::Of(world());
    // The increment is only queued here; projectedMarbleCount, logged next, is not changed by it.
    play.marblesToIncrease += marbleIncrement;
    eng::Debug::Log("projected marbles : " + std::to_string(play.projectedMarbleCount));
    SwitchOffArea(*gameObject());
    // The method is looked up by name, so this string has to match the entry in the header's
    // `operations`.
    Invoke("DestroyGameobject", kTakenDelay);
}

void ExtraMarbleScript::DestroyGameobject() {
    SetTrigger(anim, "isUsed");
    Spawn(world(), deathFX, transform().position(), kDeathFxLife);
    world().Destroy(gameObject(), kDeathFxLife);
}

}  // namespace ps
