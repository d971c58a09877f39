/*
 * Drives the hazards of a wave with per-frame timers and coroutines. The antagonist, the cannon
 * and both spike droppers first switch off the collisions of the hazard layer, then create
 * projectiles or spikes on their own schedules. OutOfFieldRemover ends the flight of objects that
 * carry it, either destroying them or switching them off, and the spike row relies on the second
 * to refill its pool. The moving blocker patrols in a coroutine of its own, tied to its being
 * enabled.
 */
#include "field/hazards.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/content.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "rules/colours.h"
#include "sound/cues.h"

namespace ps {
namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kFieldHalfWidth = 5.f;
constexpr float kFieldBottom = -6.f;
constexpr float kFieldTop = 9.f;
constexpr float kCannonPeriod = 3.f;
constexpr float kAntagonistHold = 3.f;
constexpr float kMuzzleFlashLife = 0.5f;

}  // namespace

// Does nothing without a physics system or a Hazard layer, and skips any other layer the content
// does not define. Hazard is in its own list, so hazards pass through each other too.
void IgnoreHazardCollisions(eng::World& world) {
    eng::Physics2D* physics = world.GetSystem<eng::Physics2D>();
    if (physics == nullptr) return;
    const eng::Content& content = world.content();
    int hazard = content.LayerNamed("Hazard");
    if (hazard < 0) return;
    for (const char* other : {"Marble", "Brick", "Field", "Pickup", "Hazard"})
        if (int layer = content.LayerNamed(other); layer >= 0) physics->IgnoreLayerCollision(hazard, layer);
}

// The edges count as inside: x = 5 is still in the field, x = 5.01 is out.
bool OutsideField(eng::Vec2 p) {
    return std::abs(p.x) > kFieldHalfWidth || p.y < kFieldBottom || p.y > kFieldTop;
}

// --- antagonist

void AntagonistScript::Start() {
    IgnoreHazardCollisions(world());
    player = world().FindWithTag("Player");
    // Saved before Update counts interval down, since each later cycle restarts from this value.
    originInterval = interval;
}

// Alternates between aiming and holding. With interval 4 and waitTime 3 it follows the player for
// 4 s, fires on the first frame of the hold, keeps its angle for 3 s and then aims again. The
// waitTime field sets only the first hold; later ones use kAntagonistHold. The aiming branch alone
// arms the next shot, so interval must start above zero.
void AntagonistScript::Update() {
    float dt = eng::Time::deltaTime();
    interval -= dt;
    if (interval > 0) {
        UpdateRotation();
        canShoot = true;
        canInstantiate = true;
    } else if (canShoot) {
        waitTime -= dt;
        interval = 0;
        ShootCannon();
        if (waitTime <= 0) {
            canShoot = false;
            interval = originInterval;
            waitTime = kAntagonistHold;
        }
    }
}

void AntagonistScript::UpdateRotation() {
    eng::GameObject* p = player.get();
    if (p == nullptr) return;
    eng::Vec2 to = p->transform().position().xy() - transform().position().xy();
    // The angle is measured from the x axis because ShootCannon fires along right(): a player 3
    // units right and 3 up gives 45 degrees.
    transform().SetEulerAngles({0, 0, std::atan2(to.y, to.x) * kRadToDeg});
}

void AntagonistScript::ShootCannon() {
    if (!canInstantiate) return;
    // Update calls this on every frame of the hold; clearing the flag keeps it to one shot per
    // cycle.
    canInstantiate = false;
    eng::GameObject* t = cannonProjectile.get();
    if (t == nullptr) return;
    eng::GameObject* shot = world().Instantiate(*t, transform().position(), transform().rotation());
    if (auto* body = shot->GetComponent<eng::Rigidbody2D>())
        body->AddForce(transform().right().xy() * projectileSpeed, eng::ForceMode2D::Impulse);
}

// --- cannon

void CannonShoot::Start() {
    IgnoreHazardCollisions(world());
    if (transform().childCount() > 0)
        anim = transform().GetChild(0)->gameObject()->GetComponent<eng::Animator>();
}

void CannonShoot::Update() {
    waitTime -= eng::Time::deltaTime();
    if (waitTime > 0) return;
    ShootCannon();
    // The waitTime field sets only the delay before the first shot: with 1, shots come at about 1,
    // 4 and 7 s.
    waitTime = kCannonPeriod;
}

void CannonShoot::ShootCannon() {
    PlayCue(world(), "Fire Ball");
    if (eng::Animator* a = anim.get()) a->SetTrigger("canCannonShoot");
    if (eng::GameObject* flash = muzzleFlashFX.get()) {
        // The flash appears at the second child if there is one, while the projectile below starts
        // from the cannon's own position.
        eng::Vec3 muzzle =
            transform().childCount() > 1 ? transform().GetChild(1)->position() : transform().position();
        world().Destroy(world().Instantiate(*flash, muzzle, transform().rotation()), kMuzzleFlashLife);
    }
    eng::GameObject* t = cannonProjectile.get();
    if (t == nullptr) return;
    eng::GameObject* shot = world().Instantiate(*t, transform().position(), transform().rotation());
    if (auto* projectile = shot->GetComponent<CannonProjectile>()) projectile->dir = cannonDir;
}

void CannonProjectile::Update() {
    // Moves along the object's own up axis, and a negative dir reverses it: speed 5 and dir 1
    // cover 0.1 units in a 0.02 s frame.
    eng::Vec3 step = transform().up() * (dir * speed * eng::Time::deltaTime());
    transform().SetPosition(transform().position() + step);
}

void OutOfFieldRemover::Update() {
    if (!OutsideField(transform().position().xy())) return;
    if (deactivate)
        gameObject()->SetActive(false);
    else
        world().Destroy(gameObject());
}

// --- falling spike

void FallingSpike::Start() {
    IgnoreHazardCollisions(world());
    StartCoroutine(SpikesFalling());
}

void FallingSpike::Update() {
    if (timeToStop > 0) timeToStop -= eng::Time::deltaTime();
}

// Update runs the clock down, but it is read only before each wait, so a wait begun with 0.1 s
// left still ends in one more spike.
eng::Routine FallingSpike::SpikesFalling() {
    while (timeToStop > 0) {
        co_await eng::WaitForSeconds{eng::Random::Range(minTime, maxTime)};
        if (eng::GameObject* t = fallingSpikePrefab.get())
            world().Instantiate(*t, transform().position(), transform().rotation());
    }
    co_await eng::NextFrame{};
}

// --- spike row

void FallingSpikes::Start() {
    IgnoreHazardCollisions(world());
    spikesList.clear();
    if (eng::GameObject* t = fallingSpikePrefab.get()) {
        for (int i = 0; i < spikePooledAmount; ++i) {
            eng::GameObject* spike = world().Instantiate(*t, transform().position(), transform().rotation());
            spike->SetActive(false);
            // A spike leaving the field must be switched off, not destroyed, or the pool would
            // shrink with every drop.
            if (auto* remover = spike->GetComponent<OutOfFieldRemover>()) remover->deactivate = true;
            spikesList.push_back(spike);
        }
    }
    StartCoroutine(SpikesFalling());
}

void FallingSpikes::Update() {
    if (timeToStop > 0) timeToStop -= eng::Time::deltaTime();
}

void FallingSpikes::OnDestroy() {
    // The pool lives outside the row (its children are its drop points); it goes with the row.
    for (auto& spike : spikesList)
        if (eng::GameObject* s = spike.get()) world().Destroy(s);
}

eng::Routine FallingSpikes::SpikesFalling() {
    while (timeToStop > 0) {
        for (eng::Transform* point : std::vector<eng::Transform*>(transform().children())) {
            co_await eng::WaitForSeconds{eng::Random::Range(minTime, maxTime)};
            // Takes the first spike that is switched off. If the whole pool is in flight, this
            // drop point gets none this time.
            for (auto& ref : spikesList) {
                eng::GameObject* spike = ref.get();
                if (spike == nullptr || spike->activeSelf()) continue;
                spike->transform().SetPosition(point->position());
                spike->transform().SetRotation(point->rotation());
                // A reused spike would otherwise keep the speed of its last fall. Place and speed
                // are set before it is switched on, so it never acts from its old position.
                if (auto* body = spike->GetComponent<eng::Rigidbody2D>()) body->SetVelocity({0, 0});
                spike->SetActive(true);
                break;
            }
        }
    }
    co_await eng::NextFrame{};
}

// --- moving blocker

void MovingBlocker::Start() {
    started_ = true;
    AssignColorAndTag();
    StartCoroutine(FiniteStateMachine());
}

void MovingBlocker::OnEnable() {
    // Leaves the first run to Start; a second routine beside it would call Patrol twice a frame
    // and double the speed.
    if (started_) StartCoroutine(FiniteStateMachine());
}

void MovingBlocker::OnDisable() {
    StopAllCoroutines();
}

eng::Routine MovingBlocker::FiniteStateMachine() {
    while (gameObject()->activeInHierarchy()) {
        Patrol();
        co_await eng::NextFrame{};
    }
}

// Walks to directionX plus patrollingDistance, then flips the sign of the distance: with 0 and 2
// it goes back and forth between x = 2 and x = -2. Height is kept and z is set to 0.
void MovingBlocker::Patrol() {
    eng::Vec3 at = transform().position();
    float targetX = directionX + float(patrollingDistance);
    eng::Vec2 target{targetX, at.y};
    eng::Vec2 delta = target - at.xy();
    float step = patrolSpeed * eng::Time::deltaTime();
    float left = delta.magnitude();
    // Landing exactly on the target when it is within one step makes the equality test below
    // reliable, and also avoids dividing by a zero distance.
    eng::Vec2 next = left <= step ? target : at.xy() + delta * (step / left);
    transform().SetPosition({next.x, next.y, 0});
    if (next.x == targetX) patrollingDistance = -patrollingDistance;
}

// Only tints the sprite, with a random entry of the list; the tag is left as it is.
void MovingBlocker::AssignColorAndTag() {
    std::vector<eng::Color> colours = blockColors;
    if (colours.empty())
        for (const BrickColourInfo& c : kBrickColours)
            colours.push_back(c.developmentTint);
    if (auto* sprite = GetComponent<eng::SpriteRenderer>())
        sprite->color = colours[std::size_t(eng::Random::Range(0, int(colours.size())))];
}

// --- explosion effect remover

void ExplosionScript::Awake() {
    anim = GetComponent<eng::Animation>();
    // Without an animation the delay is 0, so the object is removed without waiting.
    delay = anim ? anim->length() : 0;
    world().Destroy(gameObject(), delay);
}

}  // namespace ps
