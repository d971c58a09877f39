// A body that moves under the physics step: velocity, forces, gravity scale, and the kinematic switch.
#pragma once

#include <array>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/object.h"

class b2Body;

namespace eng {

class Physics2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
// Continuous sweeps fast bodies against other moving bodies too (a Box2D bullet).
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

namespace detail {
// Content files may name these values or give their numbers.
template <class E, std::size_t N>
struct NamedEnumIO {
    static void Read(const Json& j, E& out, LoadContext& ctx, const std::array<const char*, N>& names) {
        if (j.is_number_integer()) {
            out = E(ReadInteger<int>(j, ctx, 0, int(N) - 1));
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a name or an integer");
        auto s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                out = E(i);
                return;
            }
        ctx.Fail("unknown value '" + s + "'");
    }
};
inline constexpr std::array<const char*, 3> kBodyTypeNames{"Dynamic", "Kinematic", "Static"};
inline constexpr std::array<const char*, 2> kCollisionDetectionNames{"Discrete", "Continuous"};
}  // namespace detail

template <>
struct FieldIO<RigidbodyType2D> {
    static void Read(const Json& j, RigidbodyType2D& out, LoadContext& ctx) {
        detail::NamedEnumIO<RigidbodyType2D, 3>::Read(j, out, ctx, detail::kBodyTypeNames);
    }
    static Json Write(const RigidbodyType2D& v, SaveContext&) { return detail::kBodyTypeNames[int(v)]; }
    static void Remap(RigidbodyType2D&, const RemapTable&) {}
    static bool Equal(RigidbodyType2D a, RigidbodyType2D b) { return a == b; }
};

template <>
struct FieldIO<CollisionDetectionMode2D> {
    static void Read(const Json& j, CollisionDetectionMode2D& out, LoadContext& ctx) {
        detail::NamedEnumIO<CollisionDetectionMode2D, 2>::Read(j, out, ctx, detail::kCollisionDetectionNames);
    }
    static Json Write(const CollisionDetectionMode2D& v, SaveContext&) {
        return detail::kCollisionDetectionNames[int(v)];
    }
    static void Remap(CollisionDetectionMode2D&, const RemapTable&) {}
    static bool Equal(CollisionDetectionMode2D a, CollisionDetectionMode2D b) { return a == b; }
};

// The fields are read again before every physics step, so code may set them directly; the setters
// below apply a change at once.
class Rigidbody2D : public Component {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    CollisionDetectionMode2D collisionDetection = CollisionDetectionMode2D::Discrete;
    bool freezeRotation = false;
    // Off: the body takes no part in the simulation, its contacts end and queries miss its colliders.
    bool simulated = true;

    static constexpr auto fields = std::tuple{Field{"bodyType", &Rigidbody2D::bodyType},
                                              Field{"mass", &Rigidbody2D::mass},
                                              Field{"drag", &Rigidbody2D::drag},
                                              Field{"angularDrag", &Rigidbody2D::angularDrag},
                                              Field{"gravityScale", &Rigidbody2D::gravityScale},
                                              Field{"collisionDetection", &Rigidbody2D::collisionDetection},
                                              Field{"freezeRotation", &Rigidbody2D::freezeRotation},
                                              Field{"simulated", &Rigidbody2D::simulated}};

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // Kinematic on, or back to dynamic.
    void SetIsKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);
    void SetGravityScale(float scale);
    void SetMass(float m);
    void SetSimulated(bool on);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Force acts over the next step; an impulse changes the velocity at once by impulse / mass.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Moves a body to `target` during the next step, pushing what it meets (for kinematic bodies).
    void MovePosition(Vec2 target);

    // The body's pose in the simulation (the transform's between steps when the body is not built).
    Vec2 position() const;
    float rotation() const;  // degrees
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics2D;
    friend class Collider2D;
    void ApplyNow();
    struct Applied {
        RigidbodyType2D bodyType{};
        float mass = 0, drag = 0, angularDrag = 0, gravityScale = 0;
        CollisionDetectionMode2D collisionDetection{};
        bool freezeRotation = false, simulated = true;
    };
    struct Runtime {
        Physics2D* physics = nullptr;
        b2Body* body = nullptr;
        std::size_t index = 0;
        Applied applied;
        bool massDirty = false;
        // Set before the body exists; given to it when it is made.
        Vec2 pendingVelocity;
        float pendingAngularVelocity = 0;  // radians per second
        Vec2 pendingForce;
        // The pose last exchanged with the transform, to tell when code moved the object; the transform's
        // change stamp then, so that an unchanged transform is passed over without working out its pose.
        Vec3 syncedPosition;
        Quat syncedRotation;
        std::uint64_t syncedStamp = ~std::uint64_t(0);
        Vec2 bodyPosition;
        float bodyAngle = 0;
        bool moving = false;
        Vec2 moveTarget;
        Vec2 velocityBeforeMove;
    };
    NotCopied<Runtime> rt_;
};

}  // namespace eng
