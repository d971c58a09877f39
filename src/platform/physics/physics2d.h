// The 2D physics room: a Box2D world advanced with the fixed step, the queries the game aims with, and the
// contact and trigger events, handed to the components of both objects after each step.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

class b2World;
class b2Contact;
class b2Fixture;

namespace eng {

class GameObject;
class Transform;

struct ContactPoint2D {
    Vec2 point;
    // Points from the other collider towards the object receiving the event.
    Vec2 normal;
    float separation = 0;
};

// What a contact event tells each of the two objects. Events reach every component of an active object,
// enabled or not, and of the rigidbody's object when that is another one. Pointers are valid during the
// callback.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;  // the other object
    Transform* transform = nullptr;
    std::vector<ContactPoint2D> contacts;  // empty when the contact ends
    Vec2 relativeVelocity;                 // the other body's velocity minus this one's
    int contactCount() const { return int(contacts.size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts.at(std::size_t(index)); }
};

// Falsy when nothing was hit. Pointers are valid until the hit object is removed.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    Vec2 centroid;  // where the cast shape's centre was at the hit
    float distance = 0;
    float fraction = 0;  // of the cast length (1000 units for an unlimited cast)
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public EngineSystem {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int IgnoreRaycastLayer = 1 << kIgnoreRaycastLayer;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // How far an unlimited cast reaches.
    static constexpr float kMaxCastLength = 1000;

    Physics2D();
    // Destroy the world first, or remove this room from it: the world calls its rooms every frame.
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The room of the active world (the one the queries use), or null.
    static Physics2D* active();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = 8;
    int positionIterations = 3;
    // A step in which a continuous-collision body would travel further than `maxStepTravel` is split into
    // equal sub-steps (at most `maxSubSteps`) that keep it within. Box2D's continuous collision costs
    // with the square of a fast body's travel (every contact its swept bounds reach, at every impact), so
    // shorter sub-steps are cheaper than one long one; and it gives a contact at most 8 impacts a step,
    // past which a fast body passes through. Slower steps are left whole, exactly as before.
    float maxStepTravel = 0.6f;
    int maxSubSteps = 4;
    // How many Box2D steps the last Simulate took.
    int lastSubSteps() const { return lastSubSteps_; }
    // Queries first push transforms that code moved since the last step.
    bool autoSyncTransforms = true;
    void SyncTransforms();

    // For the length of a batch, queries push moved transforms only for the first of them: a caller that
    // moves nothing and runs no game code between its queries (a planner tracing many paths) pays the
    // sync once, and Box2D sees exactly what the first query alone would have shown it. Batches nest.
    class QueryBatch {
      public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

      private:
        Physics2D* physics_;
    };

    void FixedStep(float dt) override { Simulate(dt); }
    // Pushes moved transforms, advances Box2D by dt, writes the poses back and delivers the events.
    void Simulate(float dt);

    // A ray starting inside a shape hits it at distance 0 with the normal against the ray. A zero
    // direction probes the point. Trigger areas are hit like any other shape.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                int layerMask = DefaultRaycastLayers);
    // Every shape along the ray, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vec2 point, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    // A circle already overlapping a shape hits it at distance 0, with the nearest point of that shape's
    // surface and the normal pointing out of it; so a zero direction and distance test for overlap.
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                   int layerMask = DefaultRaycastLayers);

    // Which layers' colliders meet each other; all do unless told otherwise. Queries are not affected.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    int bodyCount() const;
    // Pairs whose bounds overlap, and of those the ones touching: what the step's narrow phase works on.
    int contactCount() const;
    int touchingCount() const;

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class Listener;
    struct Event;
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
            return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    // Why Box2D is being changed, for the contacts it ends meanwhile.
    enum class Cause { Step, SwitchOff, Rebuild };

    void Register(Rigidbody2D& rb);
    void Unregister(Rigidbody2D& rb);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void ApplySettings(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void BuildPending();
    void BuildBody(Rigidbody2D& rb);
    void BuildFixture(Collider2D& c, Rigidbody2D* rb);
    void DropFixture(Collider2D& c);
    Collider2D::ShapeSpec SpecFor(const Collider2D& c, const Rigidbody2D* rb) const;
    Collider2D::ShapeSpec PlacedSpecFor(Collider2D& c, const Rigidbody2D* rb, std::uint64_t stamp);
    static void Place(const Collider2D& c, const Rigidbody2D* rb, Collider2D::Runtime::Placement& out);
    void PushTransforms(bool settings);
    void PullTransforms();
    void QuerySync();
    // Syncs as a query must; false when, within a batch, no shape lies on the mask's layers.
    bool QueryReaches(int mask);
    int SubStepsFor(float dt) const;

    void Record(b2Contact* contact, bool begin);
    bool LayersMeet(int a, int b) const;
    void ReleaseTransients(const Collider2D& c);
    void ReconcileTransients(std::size_t batchStart);
    void FlushIfIdle();
    void Flush();
    void Process(const Event& e);
    void Deliver(const Event& e, bool begin, bool trigger);

    RaycastHit2D RaycastImpl(Vec2 origin, Vec2 direction, float distance, int mask, bool all,
                             std::vector<RaycastHit2D>* out);
    void OverlapCircleImpl(Vec2 point, float radius, int mask, std::vector<RaycastHit2D>& out,
                           bool firstOnly);
    RaycastHit2D CircleCastImpl(Vec2 origin, float radius, Vec2 direction, float distance, int mask);
    Collider2D* OverlapPointImpl(Vec2 point, int mask);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::array<std::uint32_t, 32> layerCollisions_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    bool structureDirty_ = false;
    std::uint64_t nextColliderId_ = 1;
    Cause cause_ = Cause::Step;
    int lastSubSteps_ = 1;
    int queryBatches_ = 0;
    bool batchSynced_ = false;
    std::uint32_t batchLayers_ = 0;  // the layers holding a built shape, while a batch is synced
    // A circle cast's candidates: those already swept and those of the stretch at hand.
    std::vector<b2Fixture*> castSeen_, castFresh_;

    std::vector<Event> queue_;
    // Contacts ended by rebuilding a body; they are told only if the contact does not form again.
    std::vector<Event> transients_;
    bool flushing_ = false;
    Collision2D collision_;
    // Pairs whose start has been told and whose end has not, and whether they are trigger pairs.
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, bool, PairHash> touching_;
};

}  // namespace eng
