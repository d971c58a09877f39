#include "play/wheel_marble_selection.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "rules/colours.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {
namespace {

bool PointerOver(eng::Vec2 screen, std::uint32_t mask, const eng::GameObject* only) {
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return false;
    eng::Vec2 at = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    // A ray of zero direction and unlimited length: the shape under the point.
    eng::RaycastHit2D hit = eng::Physics2D::Raycast(at, eng::Vec2{0, 0}, INFINITY, int(mask));
    if (!hit || hit.collider == nullptr) return false;
    return only == nullptr || hit.collider->gameObject() == only;
}

}  // namespace

bool WheelMarbleSelection::SameRotation(eng::Quat a, eng::Quat b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // For unit quaternions the dot is the cosine of half the angle between them, so rotations
    // closer than about 0.16 degrees count as equal.
    return dot > 1.f - 1e-6f;
}

eng::Quat WheelMarbleSelection::Lerp(eng::Quat a, eng::Quat b, float t) {
    t = eng::mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping the sign of b takes the
    // shorter way round.
    float s = dot < 0 ? -1.f : 1.f;
    eng::Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                a.w + (s * b.w - a.w) * t};
    float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return m > 0 ? eng::Quat{q.x / m, q.y / m, q.z / m, q.w / m} : b;
}

void WheelMarbleSelection::Start() {
    canTouchAgain = true;
    startingRotation = transform().rotation();
    finalRotation = eng::Quat::identity();
    rotateAmount = 0;
}

void WheelMarbleSelection::OnPress() {
    MarbleState& state = PlayState::Of(world()).marbleState;
    // A press is ignored while a shot is out or the UI holds the state, so the wheel cannot pull
    // the state away from them.
    if (state != MarbleState::wait && state != MarbleState::UiMode) state = MarbleState::choose;
}

void WheelMarbleSelection::Update() {
    PlayState& play = PlayState::Of(world());
    // Every press and release of the frame in order: a tap between two frames turns the wheel too.
    for (const eng::PointerButtonEvent& e : eng::Input::fieldPointerEvents()) {
        if (e.down && PointerOver(e.position, std::uint32_t(1) << gameObject()->layer, gameObject())) {
            OnPress();
            if (play.marbleState == MarbleState::choose && PointerOver(e.position, layer, nullptr))
                Turn(TurnFor(e.position));
        } else if (!e.down && play.marbleState == MarbleState::choose) {
            play.marbleState = MarbleState::idle;
        }
    }

    if (playerGraphicsTransform) {
        eng::Vec3 p = transform().position();
        transform().SetPosition({p.x, playerGraphicsTransform->transform().position().y, p.z});
    }

    eng::Quat current = transform().rotation();
    if (!SameRotation(current, finalRotation))
        transform().SetRotation(Lerp(current, finalRotation, eng::Time::deltaTime() * speed));
    else if (!canTouchAgain)
        canTouchAgain = true;
}

int WheelMarbleSelection::TurnFor(eng::Vec2 screen) const {
    eng::Camera* camera = eng::Camera::main();
    if (camera == nullptr) return 1;
    float x = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).x - transform().position().x;
    // The left part of the wheel turns it back, the rest (its middle too) on.
    return x < -backTurnReach ? -1 : 1;
}

void WheelMarbleSelection::Turn(int steps) {
    // A press while the wheel still turns is a step of its own: it turns on from where it is heading.
    PlayState& play = PlayState::Of(world());
    canTouchAgain = false;
    PlayCue(world(), "Color Select");
    rotateAmount += 90.f * float(steps);
    play.colorMarbleNum =
        ((play.colorMarbleNum + steps) % kBrickColourCount + kBrickColourCount) % kBrickColourCount;
    finalRotation = eng::Quat::AngleAxis(rotateAmount, {0, 0, 1}) * startingRotation;
    eng::Debug::Log("Something Hit");
}

}  // namespace ps
