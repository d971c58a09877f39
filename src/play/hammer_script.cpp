/*
 * Carries the hammer strike through four phases. In Update a press lets ChooseTarget store a
 * target and a point, the release starts Flying, and coming close to the point starts Striking and
 * schedules MoveDown, which destroys the target and starts Returning; Land then closes the turn
 * and goes back to Waiting. The target passes from localGO to fxLocalGO on the way. PlayState
 * carries flags shared with the landing floor, where canHammer and isComingFromUp keep the turn
 * from being closed as an empty shot.
 */
#include "play/hammer_script.h"

#include <cmath>

#include "field/bricks_left.h"
#include "field/hurdle_group.h"
#include "field/special_bricks.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "play/game_manager.h"
#include "play/player_stats.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "rules/play_state.h"
#include "rules/turn.h"
#include "sound/cues.h"

namespace ps {
namespace {

constexpr float kStrikeDistance = 0.5f;
constexpr float kStrikeDelay = 0.7f;
constexpr int kSmashCoins = 5;

void SetKinematic(eng::GameObject* object, bool on) {
    if (object == nullptr) return;
    if (auto* body = object->GetComponent<eng::Rigidbody2D>()) body->SetIsKinematic(on);
}

}  // namespace

void HammerScript::Start() {
    PlayState& play = PlayState::Of(world());
    play.isComingFromUp = false;
    play.canStartHammerAnimatin = true;
    play.canTapOnBlock = false;
    canJump = isGoldBlock = isCoinMultiBlock = false;
    localGO = fxLocalGO = nullptr;
    localHitPoint = {0, 0};
    phase = Phase::Waiting;
    // The wheel is looked up before the player because the offset below needs both. The player's
    // position here becomes the point that Returning flies back to.
    if (auto* w = world().FindObjectOfType<WheelMarbleSelection>()) wheel = w->gameObject();
    gameManager = world().FindObjectOfType<GameManager>();
    trajectMarble = world().FindObjectOfType<TrajectoryScript>();
    if (auto* stats = world().FindObjectOfType<PlayerStats>()) {
        player = stats->gameObject();
        eng::Transform& t = stats->transform();
        if (t.childCount() > 2) playerAnim = t.GetChild(2)->gameObject()->GetComponent<eng::Animator>();
        previousPos = t.position();
        if (wheel) playerToWheelPos = wheel->transform().position() - previousPos;
    }
}

eng::GameObject* HammerScript::WaveObjectOf(eng::GameObject* hit) const {
    GameManager* gm = gameManager.get();
    eng::GameObject* container = gm != nullptr ? gm->cubeContainer.get() : nullptr;
    if (container == nullptr) return nullptr;
    // A hurdle group is one object of the wave but four targets: a tap smashes the hurdle it hit.
    for (eng::Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
        eng::Transform* parent = t->parent();
        // The climb starts at the hit collider, so the innermost match wins: for a collider under
        // hurdle H, in a group in the container, H is returned and the group is not reached.
        if (parent == &container->transform() ||
            (parent != nullptr && parent->gameObject()->GetComponent<HurdleGroup>() != nullptr))
            return t->gameObject()->pendingRemoval() ? nullptr : t->gameObject();
    }
    return nullptr;
}

void HammerScript::ChooseTarget() {
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return;
    eng::Vec2 p = camera->ScreenToWorldPoint(eng::Input::mousePosition()).xy();
    // The zero direction makes this a test of the tapped point, and the first hit that belongs to
    // the wave is taken. When none does, canTapOnBlock stays set for another press.
    for (const eng::RaycastHit2D& hit :
         eng::Physics2D::RaycastAll(p, {0, 0}, eng::Physics2D::kInfinity, int(layer))) {
        eng::GameObject* target =
            WaveObjectOf(hit.collider != nullptr ? hit.collider->gameObject() : nullptr);
        if (target == nullptr) continue;
        localGO = target;
        isGoldBlock = target->GetComponent<GoldBlockScript>() != nullptr;
        isCoinMultiBlock = target->GetComponent<CoinMultiplierBlockScript>() != nullptr;
        // The flight aims one unit to the right of the hit: a hit at (1.2, 4) gives (2.2, 4).
        localHitPoint = hit.point + eng::Vec2{1, 0};
        // A kinematic body ignores gravity and contact forces, so they do not disturb the flight;
        // MoveDown switches it back.
        SetKinematic(player.get(), true);
        eng::Vec2 from = player->transform().position().xy();
        dir = (localHitPoint - from).normalized();
        PlayState::Of(world()).canTapOnBlock = false;
        eng::Debug::Log("Something Hit");
        return;
    }
}

// Returns exactly 0 on arrival, because the player is then set on the point itself, and Returning
// relies on that. From 3 away, a step of 1.2 returns 1.8.
float HammerScript::StepTowards(eng::Vec2 to, float step) {
    eng::Transform& t = player->transform();
    eng::Vec3 at = t.position();
    eng::Vec2 delta = to - at.xy();
    float left = delta.magnitude();
    eng::Vec2 next = left <= step || left == 0 ? to : at.xy() + delta * (step / left);
    t.SetPosition({next.x, next.y, at.z});
    return (to - next).magnitude();
}

void HammerScript::PlaceWheel() {
    if (!wheel || !player) return;
    eng::Vec3 p = player->transform().position();
    eng::Vec3 w = wheel->transform().position();
    wheel->transform().SetPosition({p.x + playerToWheelPos.x, p.y + playerToWheelPos.y, w.z});
}

void HammerScript::Update() {
    if (!player) return;
    PlayState& play = PlayState::Of(world());
    // A tap pressed and released between two frames chooses its brick too.
    if (play.canTapOnBlock && play.canHammer &&
        (eng::Input::GetMouseButton(0) || eng::Input::GetMouseButtonDown(0)))
        ChooseTarget();
    // A localHitPoint within 0.00001 of the origin counts as no point chosen. The phase test keeps
    // a release during a strike from starting a second flight.
    if (eng::Input::GetMouseButtonUp(0) && play.canHammer && localGO &&
        localHitPoint.sqrMagnitude() >= 1e-10f && phase == Phase::Waiting) {
        canJump = true;
        phase = Phase::Flying;
    }
    if (!canJump) return;

    float step = speed * eng::Time::deltaTime();
    switch (phase) {
        case Phase::Flying:
            if (!localGO) {  // the target broke on its own meanwhile: come back down
                phase = Phase::Returning;
                play.isComingFromUp = true;
                break;
            }
            // StepTowards stands first because it also moves the player, so the flight goes on
            // even while the flag is false.
            if (StepTowards(localHitPoint, step) <= kStrikeDistance && play.canStartHammerAnimatin) {
                play.canStartHammerAnimatin = false;
                if (eng::Animator* a = playerAnim.get()) a->SetTrigger("canHammerBlock");
                fxLocalGO = localGO;
                localGO = nullptr;
                localHitPoint = {0, 0};
                phase = Phase::Striking;
                // The name has to match the entry in operations. Until it runs, Striking moves
                // nothing and the player stays at the point it reached.
                Invoke("MoveDown", kStrikeDelay);
            }
            break;
        case Phase::Returning:
            if (StepTowards(previousPos.xy(), step) <= 0) Land();
            break;
        case Phase::Waiting:
        case Phase::Striking:
            break;
    }
    PlaceWheel();
}

void HammerScript::MoveDown() {
    PlayCue(world(), "Hammer Sound");
    eng::GameObject* target = fxLocalGO.get();
    if (target != nullptr) {
        StartCoroutine(SpawnHammerFx(FxId::HammerStrike, target->transform().position()));
        world().Destroy(target);
    }
    PlayState& play = PlayState::Of(world());
    // Both flags were set at the tap, so the target is no longer needed here. They are paid
    // separately: an object with both components gives 10 coins.
    if (isGoldBlock) {
        isGoldBlock = false;
        play.coinNum += kSmashCoins;
        play.currentLevelCoinNum += kSmashCoins;
    }
    if (isCoinMultiBlock) {
        isCoinMultiBlock = false;
        play.coinNum += kSmashCoins;
        play.currentLevelCoinNum += kSmashCoins;
    }
    fxLocalGO = nullptr;
    SetKinematic(player.get(), false);
    play.isComingFromUp = true;
    phase = Phase::Returning;
}

void HammerScript::Land() {
    PlayState& play = PlayState::Of(world());
    play.isComingFromUp = false;
    play.canStartHammerAnimatin = true;
    play.canHammer = false;
    canJump = false;
    phase = Phase::Waiting;
    if (TrajectoryScript* aimer = trajectMarble.get()) aimer->CancelPanelAction();
    // The smashed object left the field at the end of the strike's frame; the hammer spends no move.
    ps::CloseTurn(play, CountBricksLeft(world()), playerAnim.get());
}

// The Ref is read again after the wait because the effect may have been removed meanwhile, which a
// raw pointer could not show. Without a particle system the wait is 1 second.
eng::Routine HammerScript::SpawnHammerFx(FxId fxID, eng::Vec3 blockPos) {
    GameManager* gm = gameManager.get();
    eng::GameObject* fx = gm != nullptr ? gm->Spawn(fxID, blockPos) : nullptr;
    if (fx == nullptr) co_return;
    eng::Ref<eng::GameObject> effect = fx;
    float duration = 1;
    if (auto* particles = fx->GetComponent<eng::ParticleSystem>()) duration = particles->duration;
    co_await eng::WaitForSeconds{duration};
    if (eng::GameObject* e = effect.get()) world().Destroy(e);
}

}  // namespace ps
