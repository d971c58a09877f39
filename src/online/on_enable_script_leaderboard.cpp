/*
 * Cancels pending calls before running the hide actions, and wakes the object's body and animator
 * on request.
 */
#include "online/on_enable_script_leaderboard.h"

#include "platform/anim/animator.h"
#include "platform/physics/rigidbody2d.h"

namespace ps {

void OnEnableScriptLeaderboard::OnDisable() {
    // Without this, a panel hidden before DelayTime has passed could still run its shown actions.
    CancelInvoke();
    InvokeDisFunc.Invoke();
}

void OnEnableScriptLeaderboard::BodyOn() {
    if (auto* body = gameObject()->GetComponent<eng::Rigidbody2D>())
        body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    if (auto* animator = gameObject()->GetComponent<eng::Animator>()) animator->SetEnabled(true);
}

}  // namespace ps
