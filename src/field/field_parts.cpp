/*
 * Holds small independent behaviours that share no state: some set up delayed work in Awake, some
 * answer collisions, and one turns its object every frame.
 */
#include "field/field_parts.h"

#include <string>

#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "sound/cues.h"

namespace ps {

void RandomColorAssigner::Awake() {
    for (eng::Transform* child : std::vector<eng::Transform*>(transform().children())) {
        // The upper bound is exclusive, so the triggers run from Sleeping_Idle0 to Sleeping_Idle2.
        int state = eng::Random::Range(0, 3);
        float delay = eng::Random::Range(0.3f, 1.5f);
        if (auto* anim = child->gameObject()->GetComponentInChildren<eng::Animator>(true))
            anim->SetTrigger("Sleeping_Idle" + std::to_string(state));
        StartCoroutine(Sleep(child->gameObject(), delay));
    }
}

eng::Routine RandomColorAssigner::Sleep(eng::Ref<eng::GameObject> child, float delay) {
    co_await eng::WaitForSeconds{delay};
    // Both references are looked up after the wait, because the child may have been destroyed
    // during the delay. The effect is parented to the child, so it follows it and goes with it.
    eng::GameObject* c = child.get();
    eng::GameObject* fx = sleppingFX.get();
    if (c == nullptr || fx == nullptr) co_return;
    world().Instantiate(*fx, c->transform().position(), eng::Quat::identity(), &c->transform());
}

void WallScript::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (collision.gameObject != nullptr && collision.gameObject->GetComponent<VelocityGrenade>() != nullptr)
        PlayCue(world(), "Miss Bounce");
}

void CollisionCheck::OnCollisionEnter2D(const eng::Collision2D& collision) {
    eng::Debug::Log("cOLLIDED");
    if (collision.gameObject != nullptr && collision.gameObject->tag == gameObject()->tag) {
        world().Destroy(collision.gameObject);
        eng::Debug::Log("MATCH!!");
    }
}

void DeactivateFX::Awake() {
    world().Destroy(gameObject(), destrotingTime);
}

void Rotate::Awake() {
    // Starts from the object's own orientation, replacing any value loaded into the field; Update
    // then changes y alone, so the x and z tilt is kept.
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += 100.f * eng::Time::deltaTime();
    transform().SetEulerAngles(angle);
}

}  // namespace ps
