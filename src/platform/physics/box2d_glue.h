// Conversions between our math types and Box2D's, for the physics room's own sources only.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <memory>

#include "platform/core/math.h"

namespace eng {
class Collider2D;
}

namespace eng::physics_detail {

// Every Box2D world is made here (box2d_world.cpp says why).
std::unique_ptr<b2World> NewBox2dWorld(b2Vec2 gravity);

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// The turn about the screen axis, in radians.
inline float ZAngle(const Quat& q) {
    Vec3 x = q * Vec3{1, 0, 0};
    return std::atan2(x.y, x.x);
}

}  // namespace eng::physics_detail
