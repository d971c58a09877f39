/*
 * Registers colliders with the world's Physics2D and turns their fields into shapes for it.
 * Without such a room the runtime's physics pointer stays null, and switching off or testing a
 * point does no physics work.
 */
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/box2d_glue.h"
#include "platform/physics/physics2d.h"

namespace eng {

namespace {
// Box2D cannot take a box without area.
constexpr float kMinHalfExtent = 0.001f;
}  // namespace

void Collider2D::OnEnable() {
    if (Physics2D* physics = world().GetSystem<Physics2D>()) physics->Register(*this);
}

void Collider2D::OnDisable() {
    if (rt_->physics != nullptr) rt_->physics->Unregister(*this);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    // Comes before the fixture test because the sync may build, move or replace the fixture.
    if (rt_->physics != nullptr) rt_->physics->QuerySync();
    return rt_->fixture != nullptr && rt_->fixture->TestPoint({point.x, point.y});
}

Collider2D::ShapeSpec BoxCollider2D::Shape(Vec2 center, float angle, Vec3 scale) const {
    ShapeSpec s;
    s.center = center;
    s.angle = angle;
    // A mirrored object has a negative scale, so the absolute value is taken: size 2 at scale -0.5
    // gives half extent 0.5.
    s.halfExtents = {std::max(std::fabs(size.x * scale.x) * 0.5f, kMinHalfExtent),
                     std::max(std::fabs(size.y * scale.y) * 0.5f, kMinHalfExtent)};
    return s;
}

Collider2D::ShapeSpec CircleCollider2D::Shape(Vec2 center, float, Vec3 scale) const {
    ShapeSpec s;
    s.circle = true;
    s.center = center;
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, -3)
    // gives 1.5.
    s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return s;
}

}  // namespace eng
