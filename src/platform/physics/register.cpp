/*
 * Adds the rigid body and the box and circle colliders to the registry the caller passes in.
 */
#include "platform/physics/register.h"

#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace eng {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Add<Rigidbody2D>();
    registry.Add<BoxCollider2D>();
    registry.Add<CircleCollider2D>();
}

}  // namespace eng
