/*
 * Turns pointer input into the aim, the dotted preview and the shot. Update feeds pointer steps to
 * StepPointer, a state machine over the shared PlayState::marbleState: a press takes idle to aim,
 * a release takes aim to shoot, an abandoned aim returns to idle, and a launched volley leaves the
 * state at wait. Starting to aim only raises a request, which TakeVolleyRequest hands over once;
 * GrenadeSelectionButton then charges the ammunition or the loaded power-up and creates the
 * marbles hidden. Shoot makes that cost final and throws them, while AbandonAim gives it back.
 */
#include "play/trajectory_script.h"

#include <algorithm>
#include <utility>

#include "field/bricks_left.h"
#include "platform/anim/animator.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_manager.h"
#include "play/player_stats.h"
#include "play/power_ups.h"
#include "play/trajectory_preview.h"
#include "rules/colours.h"
#include "rules/turn.h"
#include "sound/cues.h"

namespace ps {
namespace {

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

eng::Vec2 TrajectoryScript::GetForceFrom(eng::Vec3 fromPos, eng::Vec3 toPos) {
    return ps::GetForceFrom(fromPos, toPos);
}

void TrajectoryScript::Start() {
    // Marbles of a volley fly through one another, so that only bricks, walls and the floor turn them.
    if (eng::Physics2D* physics = world().GetSystem<eng::Physics2D>()) {
        int marbles = world().content().LayerNamed("Marble");
        if (marbles >= 0) physics->IgnoreLayerCollision(marbles, marbles);
    }
    mousePos = {0, 0};
    for (auto& b : balls)
        b = nullptr;
    gameManager = world().FindObjectOfType<GameManager>();
    trajectoryPoints.clear();
    if (eng::GameObject* prefab = TrajectoryPointPrefeb.get()) {
        // The dots are created once and hidden; each aim step moves and shows these same objects
        // instead of creating new ones.
        for (int i = 0; i < numOfTrajectoryPoints; ++i) {
            eng::GameObject* dot = world().Instantiate(*prefab);
            dot->SetActive(false);
            trajectoryPoints.push_back(dot);
        }
    }
    if (PlayerStats* player = world().FindObjectOfType<PlayerStats>()) {
        eng::Transform& t = player->transform();
        // The animator is looked for on the player's third child, so the order of the player's
        // children matters. Without it, SetAnimTrigger does nothing.
        if (t.childCount() > 2) anim = t.GetChild(2)->gameObject()->GetComponent<eng::Animator>();
    }
    canGenerateRainbow = isBombPowerUp = isXRay = false;
    canDisablePowerUps = true;
    canStartShootAnim = false;
}

void TrajectoryScript::SetAnimTrigger(const char* name) {
    if (eng::Animator* a = anim.get()) a->SetTrigger(name);
}

void TrajectoryScript::Update() {
    // Each press and release of the frame in the order they came, each where it happened, so that a tap
    // pressed and released between two frames aims there and shoots; with none, the pointer as it is.
    const std::vector<eng::PointerButtonEvent> events = eng::Input::fieldPointerEvents();
    if (events.empty()) {
        eng::Vec3 at = eng::Input::mousePosition();
        StepPointer({{at.x, at.y}, false, eng::Input::GetMouseButton(0), false, false});
    }
    // A cancelled release does not count as released, so it abandons the aim instead of shooting.
    for (const eng::PointerButtonEvent& e : events)
        StepPointer({e.position, e.down, e.down, !e.down && !e.cancelled, e.cancelled});
    SetAnimTrigger(canStartShootAnim ? "CanShoot" : "CanShootOver");
}

void TrajectoryScript::StepPointer(const PointerNow& pointer) {
    PlayState& play = PlayState::Of(world());
    MarbleState& marbleState = play.marbleState;
    if (eng::Camera* camera = eng::Camera::main())
        mousePos = camera->ScreenToWorldPoint({pointer.screen.x, pointer.screen.y, 0}).xy();
    bool inRegion = InAimRegion(mousePos);

    // Only a fresh press starts an aim, so a pointer held down outside the region and dragged in
    // does not. While the hammer is on, presses do not aim at all.
    if (inRegion && marbleState == MarbleState::idle && !play.canHammer && play.movesNum > 0 &&
        pointer.pressed) {
        CancelPanelAction();
        Show(powerShowUp, false);
        Show(ballWheel, true);
        marbleState = MarbleState::aim;
        volleyAsked_ = true;
        chargedColour_ = -1;  // until the level controller makes this aim's volley
    }

    // marbleState refers to the shared state itself, so a press that has just set aim above
    // already reaches the aim case in this same step.
    switch (marbleState) {
        case MarbleState::idle:
            SetAnimTrigger("RightSideEnd");
            SetAnimTrigger("LeftSideEnd");
            SetAnimTrigger("BallSwapEnd");
            // canDisablePowerUps is true while the buttons are showing. It makes the swap between
            // them and the fast-forward button happen once per change, not at every step.
            if (!canDisablePowerUps) {
                for (auto& b : buttonGOs)
                    Show(b, true);
                Show(fastForwardButton, false);
                canDisablePowerUps = true;
            }
            break;
        case MarbleState::choose:
            SetAnimTrigger("BallSwapStart");
            break;
        case MarbleState::aim:
            if (inRegion && !pointer.cancelled) {
                if (pointer.pressed || pointer.held) {
                    AimStep();
                } else if (pointer.released) {
                    DestroyTrajectory();
                    // The shot leaves at the next step, not here. When no other event follows in
                    // this frame, that gives the level controller, which updates after this
                    // component, time to make the volley of a quick tap.
                    marbleState = MarbleState::shoot;
                }
                if (canDisablePowerUps) {
                    for (auto& b : buttonGOs)
                        Show(b, false);
                    Show(fastForwardButton, true);
                    canDisablePowerUps = false;
                }
            } else {
                AbandonAim();
            }
            break;
        case MarbleState::shoot:
            Shoot();
            break;
        case MarbleState::wait:
        case MarbleState::UiMode:
            break;
    }
}

void TrajectoryScript::AbandonAim() {
    PlayState& play = PlayState::Of(world());
    DestroyTrajectory();
    Show(powerShowUp, false);
    Show(ballWheel, true);
    play.marbleState = MarbleState::idle;
    // Withdraws a request not yet taken, so no volley is made for an aim that is over.
    volleyAsked_ = false;
    // A shot that never left costs nothing: its unit goes back and its hidden volley away.
    if (std::int32_t* ammunition = play.Ammunition(chargedColour_)) {
        *ammunition += 1;
        DestroyMarbles();
    }
    chargedColour_ = -1;
    // This comes last because it may hide the colour wheel and show the loaded marble again,
    // undoing the two Show calls above.
    RestoreLoadedPowerUp();
}

// Reading the request also clears it, so one aim yields at most one volley.
bool TrajectoryScript::TakeVolleyRequest() {
    return std::exchange(volleyAsked_, false);
}

void TrajectoryScript::AimStep() {
    SetAnimTrigger("CanAim");
    eng::Transform& aimer = transform();
    eng::Vec3 a = aimer.position();
    // With the pointer one unit left and one up, the facing is -1 and the rotation 135 + 180 = 315
    // degrees; LaunchDirection negates the vector at 315 and gives (-0.71, 0.71), towards the
    // pointer.
    AimPose pose = AimFor(a, eng::Vec3{mousePos.x, mousePos.y, 0});
    aimer.SetLocalScale({pose.facing, 1, 1});
    // A pointer level with the aimer or below it still flips the facing, but the rotation and the
    // dots stay as they were.
    if (!pose.turns) return;
    aimer.SetEulerAngles({0, 0, pose.rotation});
    // The preview leaves the muzzle along this frame's aim, the way the shot will leave.
    eng::Vec3 start = gunHolder ? gunHolder->transform().position() : a;
    eng::Vec2 velocity = LaunchDirection(pose.rotation, pose.facing) * kMarbleSpeed;
    setTrajectoryPoints(start, {velocity.x, velocity.y, 0});
}

void TrajectoryScript::setTrajectoryPoints(eng::Vec3 pStartPosition, eng::Vec3 pVelocity) {
    std::uint32_t mask = layer;
    // A tiny circle cast over no distance tests for overlap at the dot itself, so an obstacle is
    // noticed only where a dot lands on it.
    auto probe = [mask](eng::Vec2 at) {
        PreviewProbe p;
        eng::RaycastHit2D hit = eng::Physics2D::CircleCast(at, 0.01f, eng::Vec2{0, 0}, 0.f, int(mask));
        if (hit) {
            p.hit = true;
            p.point = hit.point;
            p.normal = hit.normal;
            p.object = hit.collider ? hit.collider->gameObject() : nullptr;
        }
        return p;
    };
    PreviewTrace trace;
    {
        // The probes move nothing: the shapes are brought up to date once, by the first of them.
        eng::Physics2D::QueryBatch batch;
        trace = TracePreview(pStartPosition.xy(), pVelocity.xy(), numOfTrajectoryPoints, isXRay, probe);
    }
    // Both lengths are checked because the pool can be shorter than the trace, for example empty
    // when there is no dot prefab.
    for (std::size_t i = 0; i < trace.dots.size() && i < trajectoryPoints.size(); ++i) {
        eng::GameObject* dot = trajectoryPoints[i].get();
        if (dot == nullptr) continue;
        const PreviewDot& d = trace.dots[i];
        dot->transform().SetPosition({d.position.x, d.position.y, 2});
        dot->transform().SetEulerAngles({0, 0, d.rotation});
        float scale = d.last ? 1.4f : 1.f;
        dot->transform().SetLocalScale({scale, scale, scale});
        if (auto* sprite = dot->GetComponent<eng::SpriteRenderer>())
            sprite->sprite = d.last ? lastTrajectoryPointSprite : normalTrajectoryPointSprite;
        dot->SetActive(d.shown);
    }
}

void TrajectoryScript::DestroyTrajectory() {
    for (int i = 0; i < numOfTrajectoryPoints && std::size_t(i) < trajectoryPoints.size(); ++i)
        if (eng::GameObject* dot = trajectoryPoints[std::size_t(i)].get()) dot->SetActive(false);
}

void TrajectoryScript::CancelPanelAction() {
    Show(powerShowUp, false);
    Show(ballWheel, true);
    Show(cancelPanel, false);
    Show(powerupPanel, true);
}

// Launches the volley made for this aim, or closes the shot when there is none. The x-ray flag is
// cleared either way; its old value is kept only to decide on the refund.
void TrajectoryScript::Shoot() {
    const bool xRay = std::exchange(isXRay, false);
    if (!VolleyExists()) {
        chargedColour_ = -1;
        // The x-ray saw no shot leave: it is not spent, and the helmet comes off.
        if (GameManager* gm = gameManager.get(); xRay && gm != nullptr) RefundPowerUp(PowerUp::xRay, *gm);
        Show(normalHelmet, true);
        Show(xRayHelmet, false);
        CloseEmptyShot();
        return;
    }
    PlayState& play = PlayState::Of(world());
    // From here the shot is paid for: with both fields cleared, a later abandoned aim neither
    // reloads this power-up nor returns this unit of ammunition.
    loadedMarble_ = 0;
    chargedColour_ = -1;
    PlayCue(world(), "Shoot");
    play.canStartSearching = true;
    play.currentMarbleHitCount = play.projectedMarbleCount;
    // Set before the coroutine starts, because MarblesWaitingToLaunch counts the hidden marbles
    // only while this is true and ThrowBall clears it at its end.
    canStartShootAnim = true;
    Show(normalHelmet, true);
    Show(xRayHelmet, false);
    if (eng::GameObject* p = powerUpBall.get();
        p != nullptr && (p->CompareTag(kRainbowTag) || p->CompareTag(kBombTag)))
        ThrowGrenade(p);
    StartCoroutine(ThrowBall());
    play.marbleState = MarbleState::wait;
}

// The count is clamped because it bounds the loops over balls; a negative count gives an empty
// volley.
int TrajectoryScript::VolleySize() const {
    return std::clamp(PlayState::Of(world()).projectedMarbleCount, 0, kVolleySize);
}

// A bomb lives in powerUpBall and not in balls, so it makes a volley by itself.
bool TrajectoryScript::VolleyExists() const {
    if (powerUpBall) return true;
    int n = VolleySize();
    return std::any_of(balls.begin(), balls.begin() + n,
                       [](const eng::Ref<eng::GameObject>& b) { return bool(b); });
}

void TrajectoryScript::CloseEmptyShot() {
    eng::Debug::Log("Nothing to shoot");
    eng::Time::SetTimeScale(1);
    PlayState& play = PlayState::Of(world());
    PlayCue(world(), "Empty Volley");
    // A move is spent only if no colour has ammunition left. With counts of 0, -1 and 3 the move
    // is kept, since the player can still switch to the third colour.
    bool anotherColourLeft = false;
    for (int c = 0; c < kBrickColourCount; ++c)
        anotherColourLeft = anotherColourLeft || *play.Ammunition(c) > 0;
    if (!anotherColourLeft) SpendMove(play);
    // An ended wave keeps the shot waiting for the level controller; otherwise it is the player's again.
    if (CloseTurn(play, CountBricksLeft(world()), anim.get())) play.marbleState = MarbleState::wait;
}

// Makes the volley for a colour, the rainbow or the bomb; any other number does nothing. The
// rainbow and bomb need canGenerateRainbow, so without a loaded power-up they make nothing.
void TrajectoryScript::GrenadeSelectionButton(std::int32_t colorGrenadeID) {
    PlayState& play = PlayState::Of(world());
    if (std::int32_t* ammunition = play.Ammunition(colorGrenadeID)) {
        *ammunition -= 1;
        // Noted before the ammunition test, so that AbandonAim also repairs a refused charge: 0
        // falls to -1, no marbles are made, and abandoning brings it back to 0.
        chargedColour_ = colorGrenadeID;
        if (*ammunition < 0) {
            eng::Debug::Log(std::string(kBrickColours[std::size_t(colorGrenadeID)].outOfAmmunitionLog));
            return;
        }
        CreateGrenade(colorGrenadeID);
    } else if (colorGrenadeID == kRainbowMarbleIndex) {
        if (canGenerateRainbow) {
            canGenerateRainbow = false;
            // Remembers the marble after its flag is cleared, so that RestoreLoadedPowerUp can
            // load it again if the aim is abandoned. The wheel's selection returns to the player's
            // colour for the next shot.
            loadedMarble_ = kRainbowMarbleIndex;
            CreateGrenade(kRainbowMarbleIndex);
            play.colorMarbleNum = previousMarbleCount;
        }
    } else if (colorGrenadeID == kBombMarbleIndex) {
        if (canGenerateRainbow) {
            canGenerateRainbow = false;
            isBombPowerUp = false;
            loadedMarble_ = kBombMarbleIndex;
            CreatePowerUpMarble(kBombMarbleIndex);
            play.colorMarbleNum = previousMarbleCount;
        }
    }
}

// Fills the first VolleySize places of balls with inactive marbles at the aimer, which stay hidden
// until ThrowGrenade. A number out of range or a missing prefab leaves balls unchanged.
void TrajectoryScript::CreateGrenade(std::int32_t grenadeID) {
    if (grenadeID < 0 || std::size_t(grenadeID) >= colorGrenadePrefabs.size()) return;
    eng::GameObject* prefab = colorGrenadePrefabs[std::size_t(grenadeID)].get();
    if (prefab == nullptr) return;
    eng::Vec3 at = transform().position();
    int n = VolleySize();
    for (int i = 0; i < n; ++i) {
        eng::GameObject* ball = world().Instantiate(*prefab, {at.x, at.y, 1}, eng::Quat::identity());
        ball->SetActive(false);
        balls[std::size_t(i)] = ball;
    }
}

// Makes a single marble and keeps it apart from balls, so ThrowBall does not launch it; Shoot
// throws it directly, judging by its tag.
void TrajectoryScript::CreatePowerUpMarble(std::int32_t grenadeID) {
    if (grenadeID < 0 || std::size_t(grenadeID) >= colorGrenadePrefabs.size()) return;
    eng::GameObject* prefab = colorGrenadePrefabs[std::size_t(grenadeID)].get();
    if (prefab == nullptr) return;
    eng::Vec3 at = transform().position();
    eng::GameObject* ball = world().Instantiate(*prefab, {at.x, at.y, 1}, eng::Quat::identity());
    ball->SetActive(false);
    powerUpBall = ball;
}

// Clears each reference as well as destroying its object, so VolleyExists no longer finds a
// volley.
void TrajectoryScript::DestroyMarbles() {
    int n = VolleySize();
    for (int i = 0; i < n; ++i) {
        world().Destroy(balls[std::size_t(i)].get());
        balls[std::size_t(i)] = nullptr;
    }
    if (powerUpBall) world().Destroy(powerUpBall.get());
    powerUpBall = nullptr;
}

void TrajectoryScript::ThrowGrenade(eng::GameObject* ball) {
    if (ball == nullptr || ball->pendingRemoval()) return;
    ball->SetActive(true);
    auto* body = ball->GetComponent<eng::Rigidbody2D>();
    if (body == nullptr) return;
    // Without gravity the marble flies straight, as the preview draws it.
    body->gravityScale = 0;
    float facing = transform().localScale().x;
    eng::Quat rotation = transform().rotation();
    // AimStep sets the scale to exactly 1 or -1, so the exact comparison holds; any other value
    // gives no push. Facing left, the rotation includes a half turn, which the negative power
    // cancels: at 315 degrees the push goes up and to the left.
    if (facing == 1) body->AddForce((rotation * eng::Vec3{power, 0, 0}).xy(), eng::ForceMode2D::Impulse);
    if (facing == -1) body->AddForce((rotation * eng::Vec3{-power, 0, 0}).xy(), eng::ForceMode2D::Impulse);
}

// Adds the marbles of a volley under way that are still hidden to those promised in PlayState.
// With five marbles, two thrown and one promised, the result is 3 + 1 = 4. Marbles being removed
// are skipped, because ThrowGrenade would not launch them, and those of an aim not yet fired do
// not count.
int TrajectoryScript::MarblesWaitingToLaunch() const {
    int promised = PlayState::Of(world()).marblesPendingLaunch;
    if (!canStartShootAnim) return promised;
    int n = VolleySize(), waiting = 0;
    for (int i = 0; i < n; ++i)
        if (eng::GameObject* b = balls[std::size_t(i)].get();
            b != nullptr && !b->activeSelf() && !b->pendingRemoval())
            ++waiting;
    return waiting + promised;
}

// Throws the marbles one by one, reading the volley size again on each pass. The wait follows the
// last marble too, so with three marbles canStartShootAnim stays true for about three gaps.
eng::Routine TrajectoryScript::ThrowBall() {
    for (int i = 0; i < VolleySize(); ++i) {
        ThrowGrenade(balls[std::size_t(i)].get());
        co_await eng::WaitForSeconds{projectileGap};
    }
    canStartShootAnim = false;
}

}  // namespace ps
