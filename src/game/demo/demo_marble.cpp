#include "game/demo/demo_marble.h"

#include <functional>

#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"

namespace ps {

void DemoMarble::Start() {
    if (auto* body = GetComponent<eng::Rigidbody2D>()) body->SetVelocity(startVelocity);
}

void DemoMarble::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (!counter) return;
    // Both marbles of a marble-to-marble contact hear of it; only one of them reports it.
    if (collision.gameObject != nullptr) {
        auto* other = collision.gameObject->GetComponent<DemoMarble>();
        if (other != nullptr && other->isActiveAndEnabled() && other->counter == counter.get() &&
            std::less<const DemoMarble*>()(other, this))
            return;
    }
    counter->Count(collision);
}

}  // namespace ps
