// Box and circle shapes. A collider joins the nearest rigidbody on its object or a parent; without one it
// is a static body of its own. Which body carries it is settled when colliders or bodies are switched
// on, not when objects change parents. Triggers report overlaps instead of colliding. The fields may be
// changed at any time: the shape follows before the next step or query.
#pragma once

#include <cstdint>

#include "platform/core/fields.h"
#include "platform/core/object.h"

class b2Body;
class b2Fixture;

namespace eng {

class Physics2D;
class Rigidbody2D;

struct PhysicsMaterial2D {
    float friction = 0.4f;
    // 0 keeps nothing of the approach speed, 1 bounces back at the same speed, however slow.
    float bounciness = 0;
    bool operator==(const PhysicsMaterial2D&) const = default;
    static constexpr auto fields = std::tuple{Field{"friction", &PhysicsMaterial2D::friction},
                                              Field{"bounciness", &PhysicsMaterial2D::bounciness}};
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset;
    PhysicsMaterial2D sharedMaterial;

    // The body this collider moves with; null for a collider that is its own static body.
    Rigidbody2D* attachedRigidbody() const { return rt_->attached; }
    // Whether the collider is part of the simulation now (enabled, active, and built).
    bool isBuilt() const { return rt_->fixture != nullptr; }
    bool OverlapPoint(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;

    // The shape in the frame of its body, with the object's scale applied.
    struct ShapeSpec {
        bool circle = false;
        Vec2 center;
        float angle = 0;  // radians
        Vec2 halfExtents;
        float radius = 0;
        bool operator==(const ShapeSpec&) const = default;
    };
    virtual ShapeSpec Shape(Vec2 center, float angle, Vec3 scale) const = 0;

  private:
    friend class Physics2D;
    struct Runtime {
        Physics2D* physics = nullptr;
        b2Fixture* fixture = nullptr;
        b2Body* ownBody = nullptr;  // a collider without a rigidbody is a static body of its own
        Rigidbody2D* attached = nullptr;
        std::size_t index = 0;
        std::uint64_t id = 0;          // never reused, so pairs of colliders have stable names
        std::uint32_t generation = 0;  // counts the fixtures this collider has lost
        ShapeSpec built;
        bool builtTrigger = false;
        PhysicsMaterial2D builtMaterial;
        Vec3 syncedPosition;
        Quat syncedRotation;
        std::uint64_t syncedStamp = ~std::uint64_t(0);
        // What the shape was last worked out from: the change stamps of the collider's transform and of
        // its body's (which may sit elsewhere), and the body.
        struct Placement {
            std::uint64_t stamp = ~std::uint64_t(0), bodyStamp = 0;
            const Rigidbody2D* body = nullptr;
            Vec2 center;
            float angle = 0;
            Vec3 scale;
        } placement;
    };
    NotCopied<Runtime> rt_;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    static constexpr auto fields = std::tuple{
        Field{"isTrigger", &BoxCollider2D::isTrigger}, Field{"offset", &BoxCollider2D::offset},
        Field{"sharedMaterial", &BoxCollider2D::sharedMaterial}, Field{"size", &BoxCollider2D::size}};

  protected:
    ShapeSpec Shape(Vec2 center, float angle, Vec3 scale) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    static constexpr auto fields = std::tuple{Field{"isTrigger", &CircleCollider2D::isTrigger},
                                              Field{"offset", &CircleCollider2D::offset},
                                              Field{"sharedMaterial", &CircleCollider2D::sharedMaterial},
                                              Field{"radius", &CircleCollider2D::radius}};

  protected:
    ShapeSpec Shape(Vec2 center, float angle, Vec3 scale) const override;
};

}  // namespace eng
