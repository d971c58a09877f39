/*
 * Runs a Box2D world behind the engine's rigidbody and collider components. Registering only lists
 * a component; its body or fixture is made at the next sync. A step pushes moved transforms and
 * changed settings in, runs Box2D, pulls the poses back and then tells handlers about contacts.
 * Box2D reports contacts from inside its own calls, so they are recorded in a queue and delivered
 * later. `cause_` tells the recorder why a contact ended, and ends caused by a rebuild are held
 * back until a step shows whether the pair touches again. `touching_` holds the pairs whose start
 * was accepted, which keeps starts and ends matched.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/guard.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_glue.h"

namespace eng {
using namespace physics_detail;

// A copy of what a contact looked like when Box2D reported it, since the b2Contact may be gone by
// delivery. The Refs can come back null by then; the ids still name the pair. The generations tell
// whether a collider has lost the fixture that made the contact.
struct Physics2D::Event {
    Ref<Collider2D> a, b;
    Ref<Rigidbody2D> rbA, rbB;
    std::uint64_t idA = 0, idB = 0;
    std::uint32_t genA = 0, genB = 0;
    bool begin = false;
    bool trigger = false;
    // Ended because a collider or body was switched off or removed, not by moving apart.
    bool switchOff = false;
    int pointCount = 0;
    std::array<ContactPoint2D, 2> points;  // normals from A to B
    // Taken at the first contact point for the start of a solid contact, otherwise at the bodies'
    // centres of mass.
    Vec2 velocityA, velocityB;
};

// One object is both listener and filter. As the filter it replaces Box2D's own category and mask
// test, so the layer table alone decides which colliders meet; a fixture without a collider meets
// anything.
class Physics2D::Listener : public b2ContactListener, public b2ContactFilter {
  public:
    explicit Listener(Physics2D& owner) : owner_(owner) {}
    void BeginContact(b2Contact* contact) override { owner_.Record(contact, true); }
    void EndContact(b2Contact* contact) override { owner_.Record(contact, false); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        return ca == nullptr || cb == nullptr ||
               owner_.LayersMeet(ca->gameObject()->layer, cb->gameObject()->layer);
    }

  private:
    Physics2D& owner_;
};

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Box2D may name the same two fixtures in either order when a contact forms again, so the smaller
// id goes first: (7, 3) and (3, 7) both give (3, 7).
std::pair<std::uint64_t, std::uint64_t> PairKey(std::uint64_t a, std::uint64_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Sets a value for the length of a scope.
template <class T>
class Scoped {
  public:
    // The earlier value comes back at the end, not a default, so an inner scope hands the outer
    // one its cause again.
    Scoped(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~Scoped() { slot_ = saved_; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    T& slot_;
    T saved_;
};

// Box2D lets sleeping bodies sleep on when what they rest on is moved by hand, or moved into them.
void WakeAround(b2World& world, b2Body* body) {
    // The contact list still names the neighbours from before the move; the bounds query below
    // finds those at the new place. Callers therefore move or reshape the body first and call this
    // afterwards.
    for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next)
        e->other->SetAwake(true);
    struct Wake : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } wake;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        world.QueryAABB(&wake, f->GetAABB(0));
}

bool Eligible(const GameObject* o, bool switchOff) {
    // A contact ended by removing an object is told to the objects that stay.
    return o->world() != nullptr && o->activeInHierarchy() && !(switchOff && o->pendingRemoval());
}

}  // namespace

Physics2D::Physics2D()
    : world_(physics_detail::NewBox2dWorld(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    // One row per layer and one bit per other layer, all set: at the start every layer meets every
    // other.
    layerCollisions_.fill(~0u);
}

Physics2D::~Physics2D() {
    // Components that outlive this room forget their handles; the bodies go with Box2D's world.
    for (Rigidbody2D* rb : bodies_)
        rb->rt_.value = {};
    for (Collider2D* c : colliders_) {
        // The id survives the reset because Register hands out a new one only to a collider whose
        // id is 0.
        std::uint64_t id = c->rt_->id;
        c->rt_.value = {};
        c->rt_->id = id;
    }
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

Physics2D* Physics2D::active() {
    World* w = World::current();
    return w ? w->GetSystem<Physics2D>() : nullptr;
}

Vec2 Physics2D::gravity() const {
    return FromB2(world_->GetGravity());
}

void Physics2D::SetGravity(Vec2 g) {
    world_->SetGravity(physics_detail::ToB2(g));
}

bool Physics2D::LayersMeet(int a, int b) const {
    // Layers outside 0 to 31 have no row or bit, and shifting by them would be undefined, so they
    // meet everything. For layers 2 and 5 the answer is bit 5 of row 2.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerCollisions_[std::size_t(a)] >> unsigned(b) & 1u) != 0;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !LayersMeet(layerA, layerB);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    // Both halves of the table are written, because LayersMeet reads only the first layer's row
    // and Box2D may pass a pair either way round.
    auto set = [&](int row, int column) {
        if (ignore)
            layerCollisions_[std::size_t(row)] &= ~(1u << unsigned(column));
        else
            layerCollisions_[std::size_t(row)] |= 1u << unsigned(column);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Existing contacts are looked at again in the next step; pairs that no longer meet end there.
    for (Collider2D* c : colliders_)
        if (c->rt_->fixture != nullptr) c->rt_->fixture->Refilter();
}

int Physics2D::bodyCount() const {
    return world_->GetBodyCount();
}

// Counts pairs whose bounding boxes overlap too, whether or not their shapes touch; touchingCount
// leaves those out.
int Physics2D::contactCount() const {
    return world_->GetContactCount();
}

int Physics2D::touchingCount() const {
    int n = 0;
    for (const b2Contact* c = world_->GetContactList(); c != nullptr; c = c->GetNext())
        n += c->IsTouching() ? 1 : 0;
    return n;
}

// --- registration

void Physics2D::Register(Rigidbody2D& rb) {
    // No body is made yet: the component waits in `bodies_` until BuildPending. Its index there
    // lets Unregister take it out without a search. Clearing `batchSynced_` makes the next query
    // in an open batch sync again and so see it.
    auto& r = *rb.rt_;
    r.physics = this;
    r.index = bodies_.size();
    bodies_.push_back(&rb);
    structureDirty_ = true;
    batchSynced_ = false;
}

void Physics2D::Unregister(Rigidbody2D& rb) {
    auto& r = *rb.rt_;
    // The order matters. Held-back ends are released while the colliders still point to this body,
    // then the body is destroyed, and only then are the colliders' handles cleared, because Record
    // reads `attached` while Box2D reports the contacts that end.
    if (r.body != nullptr) {
        for (Collider2D* c : colliders_)
            if (c->rt_->attached == &rb) ReleaseTransients(*c);
        {
            Scoped cause(cause_, Cause::SwitchOff);
            world_->DestroyBody(r.body);
        }
        // Colliders still switched on fall back to static bodies of their own at the next sync.
        for (Collider2D* c : colliders_) {
            auto& cr = *c->rt_;
            if (cr.attached != &rb) continue;
            cr.fixture = nullptr;
            cr.attached = nullptr;
            // Starts still in the queue carry the old generation, so Process drops them instead of
            // telling of a contact that is already over.
            cr.generation += 1;
            structureDirty_ = true;
        }
    }
    // The last entry fills the gap and learns its new index. When this body is itself the last, it
    // is written over itself and then popped.
    bodies_[r.index] = bodies_.back();
    bodies_[r.index]->rt_->index = r.index;
    bodies_.pop_back();
    rb.rt_.value = {};
    // Exits caused by the removal are told now rather than after the next step, unless a step or a
    // delivery is under way.
    FlushIfIdle();
}

void Physics2D::Register(Collider2D& c) {
    auto& r = *c.rt_;
    // A collider that is switched off and on again keeps its id, so its pairs keep their keys in
    // `touching_`.
    if (r.id == 0) r.id = nextColliderId_++;
    r.physics = this;
    r.index = colliders_.size();
    colliders_.push_back(&c);
    structureDirty_ = true;
    batchSynced_ = false;
}

void Physics2D::Unregister(Collider2D& c) {
    // Ends held back from an earlier rebuild become final here, since a collider that leaves
    // cannot touch again in the next step.
    ReleaseTransients(c);
    {
        Scoped cause(cause_, Cause::SwitchOff);
        DropFixture(c);
    }
    auto& r = *c.rt_;
    colliders_[r.index] = colliders_.back();
    colliders_[r.index]->rt_->index = r.index;
    colliders_.pop_back();
    // Only the room is cleared, not the whole runtime: the id must stay, and the generation must
    // go on rising, or an old queued start could match a fixture built later.
    r.physics = nullptr;
    FlushIfIdle();
}

// --- building

void Physics2D::BuildPending() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // A collider that changes bodies loses its fixture here. Under this cause the ends go to
    // `transients_`, so handlers do not hear an exit and an enter for a pair that stays together.
    Scoped cause(cause_, Cause::Rebuild);
    // Bodies come first because the search below accepts only a rigidbody that already has one.
    for (Rigidbody2D* rb : bodies_)
        if (rb->rt_->body == nullptr) BuildBody(*rb);
    for (Collider2D* c : colliders_) {
        // The nearest rigidbody in play on the object or above it carries the collider.
        Rigidbody2D* want = nullptr;
        // A collider on a child without a rigidbody finds the one on its parent. A rigidbody that
        // is switched off is not registered here, so the walk passes it by and goes on upwards.
        for (const Transform* t = &c->transform(); t != nullptr && want == nullptr; t = t->parent()) {
            auto* rb = t->gameObject()->GetComponent<Rigidbody2D>();
            if (rb != nullptr && rb->rt_->physics == this && rb->rt_->body != nullptr) want = rb;
        }
        auto& r = *c->rt_;
        // This also keeps a static collider as it is: it has a fixture, and both `attached` and
        // `want` are null.
        if (r.fixture != nullptr && r.attached == want) continue;
        DropFixture(*c);
        BuildFixture(*c, want);
    }
    // Left until all fixtures are in place, since the inertia is summed over the body's shapes.
    for (Rigidbody2D* rb : bodies_)
        if (rb->rt_->massDirty) ApplyMass(*rb);
}

void Physics2D::BuildBody(Rigidbody2D& rb) {
    auto& r = *rb.rt_;
    const Transform& t = rb.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = {p.x, p.y};
    def.angle = ZAngle(q);
    def.linearVelocity = physics_detail::ToB2(r.pendingVelocity);
    def.angularVelocity = r.pendingAngularVelocity;
    def.linearDamping = rb.drag;
    def.angularDamping = rb.angularDrag;
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.collisionDetection == CollisionDetectionMode2D::Continuous;
    def.enabled = rb.simulated;
    def.gravityScale = rb.gravityScale;
    r.body = world_->CreateBody(&def);
    // Remembers what Box2D was given, so that ApplySettings passes on only what changes from here.
    r.applied = {rb.bodyType,           rb.mass,           rb.drag,     rb.angularDrag, rb.gravityScale,
                 rb.collisionDetection, rb.freezeRotation, rb.simulated};
    // With the pose noted as synced, the next push does not take the newly built body for one
    // moved by code.
    r.syncedPosition = p;
    r.syncedRotation = q;
    r.bodyPosition = {p.x, p.y};
    r.bodyAngle = def.angle;
    r.massDirty = true;
    if (r.pendingForce.sqrMagnitude() > 0)
        r.body->ApplyForceToCenter(physics_detail::ToB2(r.pendingForce), true);
    // Values set before there was a body are handed over once; a body built later starts without
    // them.
    r.pendingVelocity = {};
    r.pendingAngularVelocity = 0;
    r.pendingForce = {};
}

Collider2D::ShapeSpec Physics2D::SpecFor(const Collider2D& c, const Rigidbody2D* rb) const {
    // Worked out into a local, leaving the collider's cached placement and its stamps for the sync
    // to settle.
    Collider2D::Runtime::Placement placement;
    Place(c, rb, placement);
    return c.Shape(placement.center, placement.angle, placement.scale);
}

// The same, working the placement out again only when a transform it came from has changed since. The
// bodies are synced first, so a body's synced stamp is its transform's stamp now.
Collider2D::ShapeSpec Physics2D::PlacedSpecFor(Collider2D& c, const Rigidbody2D* rb, std::uint64_t stamp) {
    auto& placement = c.rt_->placement;
    std::uint64_t bodyStamp = rb ? rb->rt_->syncedStamp : 0;
    // Either transform can alter the result, and so can a change of body. The cached stamp starts
    // at its largest value, so the first call works the placement out; later calls can skip the
    // walk up the hierarchy.
    if (stamp != placement.stamp || bodyStamp != placement.bodyStamp || rb != placement.body) {
        Place(c, rb, placement);
        placement.stamp = stamp;
        placement.bodyStamp = bodyStamp;
        placement.body = rb;
    }
    return c.Shape(placement.center, placement.angle, placement.scale);
}

void Physics2D::Place(const Collider2D& c, const Rigidbody2D* rb, Collider2D::Runtime::Placement& out) {
    const Transform& ct = c.transform();
    Vec3 scale = ct.lossyScale();
    Vec2 center;
    float angle = 0;
    // On the body's own object, or without a rigidbody, the body already carries position and
    // rotation, so only the scaled offset is left: an offset of (1, 0) at scale 2 gives (2, 0) and
    // angle 0.
    if (rb == nullptr || &rb->transform() == &ct) {
        center = {c.offset.x * scale.x, c.offset.y * scale.y};
    } else {
        // From the local transforms below the body's object, so the result does not drift as the body moves.
        Vec3 p{c.offset.x, c.offset.y, 0};
        // Each turn carries the point one level up. Take a child at (3, 0), turned 90 degrees,
        // with offset (1, 0) and unit scale: the point becomes (3, 1) and the angle a quarter
        // turn. If the body's object has scale 2, the centre ends at (6, 2).
        for (const Transform* t = &ct; t != nullptr && t != &rb->transform(); t = t->parent()) {
            p = t->localPosition() + t->localRotation() * Vec3::Scale(t->localScale(), p);
            angle += ZAngle(t->localRotation());
        }
        // Of the body's own object only the scale is applied here; its position and rotation
        // belong to the Box2D body and would otherwise count twice.
        Vec3 s = rb->transform().lossyScale();
        center = {p.x * s.x, p.y * s.y};
    }
    out.center = center;
    out.angle = angle;
    out.scale = scale;
}

void Physics2D::BuildFixture(Collider2D& c, Rigidbody2D* rb) {
    auto& r = *c.rt_;
    b2Body* body = nullptr;
    if (rb != nullptr) {
        body = rb->rt_->body;
        // A new shape changes how the mass is spread, so the inertia has to be worked out again.
        rb->rt_->massDirty = true;
    } else {
        const Transform& t = c.transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = ZAngle(q);
        r.ownBody = world_->CreateBody(&def);
        r.syncedPosition = p;
        r.syncedRotation = q;
        body = r.ownBody;
    }
    Collider2D::ShapeSpec spec = SpecFor(c, rb);
    // Both shapes can live on the stack because CreateFixture makes its own copy.
    b2CircleShape circle;
    b2PolygonShape polygon;
    if (spec.circle) {
        circle.m_radius = spec.radius;
        circle.m_p = {spec.center.x, spec.center.y};
    } else {
        polygon.SetAsBox(spec.halfExtents.x, spec.halfExtents.y, {spec.center.x, spec.center.y}, spec.angle);
    }
    b2FixtureDef def;
    def.shape = spec.circle ? static_cast<const b2Shape*>(&circle) : &polygon;
    // With density 1 a shape weighs its area. That gives ApplyMass a positive mass and an inertia
    // to scale; the body's real mass is set there.
    def.density = 1;
    def.friction = c.sharedMaterial.friction;
    def.restitution = c.sharedMaterial.bounciness;
    // Slow bounces stay elastic: Box2D would otherwise stop bouncing below 1 unit per second.
    def.restitutionThreshold = 0;
    def.isSensor = c.isTrigger;
    // The way back from a fixture to its collider, used by ColliderOf in the contact callbacks. It
    // is a raw pointer, so the fixture has to be dropped before the collider goes away.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    r.fixture = body->CreateFixture(&def);
    r.attached = rb;
    // These copies are what PushTransforms compares with to notice later changes to the fields.
    r.built = spec;
    r.builtTrigger = c.isTrigger;
    r.builtMaterial = c.sharedMaterial;
}

void Physics2D::DropFixture(Collider2D& c) {
    auto& r = *c.rt_;
    // Also the case after the rigidbody was unregistered: its body took the fixture along and the
    // handle was cleared there. The caller sets `cause_` beforehand, because destroying a fixture
    // reports its ended contacts at once.
    if (r.fixture == nullptr) return;
    // A static body made for this collider carries nothing else, so it goes together with the
    // fixture.
    if (r.ownBody != nullptr) {
        world_->DestroyBody(r.ownBody);
        r.ownBody = nullptr;
    } else if (r.attached != nullptr && r.attached->rt_->body != nullptr) {
        r.attached->rt_->body->DestroyFixture(r.fixture);
        r.attached->rt_->massDirty = true;
    }
    r.fixture = nullptr;
    r.attached = nullptr;
    r.generation += 1;
}

void Physics2D::ApplySettings(Rigidbody2D& rb) {
    auto& r = *rb.rt_;
    b2Body* b = r.body;
    if (b == nullptr) return;
    // Each setting is compared with the value last handed over, because several Box2D setters do
    // more than store a number. This runs only on the way into a step; a query's sync leaves
    // settings alone.
    auto& a = r.applied;
    if (rb.bodyType != a.bodyType) {
        // Box2D drops the body's contacts; they form again in the next step and are not told twice.
        Scoped cause(cause_, Cause::Rebuild);
        b->SetType(ToB2(rb.bodyType));
        // SetType alone leaves the search for new contacts to the end of the next step.
        b->SetTransform(b->GetPosition(), b->GetAngle());
        a.bodyType = rb.bodyType;
        r.massDirty = true;
    }
    if (rb.gravityScale != a.gravityScale) {
        b->SetGravityScale(rb.gravityScale);
        a.gravityScale = rb.gravityScale;
    }
    if (rb.drag != a.drag) {
        b->SetLinearDamping(rb.drag);
        a.drag = rb.drag;
    }
    if (rb.angularDrag != a.angularDrag) {
        b->SetAngularDamping(rb.angularDrag);
        a.angularDrag = rb.angularDrag;
    }
    if (rb.freezeRotation != a.freezeRotation) {
        b->SetFixedRotation(rb.freezeRotation);
        a.freezeRotation = rb.freezeRotation;
        // SetFixedRotation makes Box2D recompute the mass from the shapes, which would leave the
        // area as the mass until ApplyMass sets it again.
        r.massDirty = true;
    }
    if (rb.collisionDetection != a.collisionDetection) {
        b->SetBullet(rb.collisionDetection == CollisionDetectionMode2D::Continuous);
        a.collisionDetection = rb.collisionDetection;
    }
    if (rb.simulated != a.simulated) {
        // Disabling a body destroys its contacts, and for the game those are real exits, so they
        // are queued rather than held back.
        Scoped cause(cause_, Cause::SwitchOff);
        b->SetEnabled(rb.simulated);
        a.simulated = rb.simulated;
    }
    // ApplyMass records the new value itself, so the comparison settles once it has run.
    if (rb.mass != a.mass) r.massDirty = true;
}

void Physics2D::ApplyMass(Rigidbody2D& rb) {
    auto& r = *rb.rt_;
    r.massDirty = false;
    // Recorded for static and kinematic bodies too, or they would be marked dirty at each step. If
    // one turns dynamic later, the change of type asks for the mass again.
    r.applied.mass = rb.mass;
    b2Body* b = r.body;
    if (b == nullptr || b->GetType() != b2_dynamicBody) return;
    // The mass is set, not taken from the shapes' areas; the inertia keeps the shapes' distribution.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    // The floor is needed because Box2D replaces a mass of zero or less with 1.
    float m = std::max(rb.mass, 1e-4f);
    // A box of 1 by 2 has mass 2 at density 1 and inertia 0.833. For a mass of 6 the factor is 3,
    // so the inertia becomes 2.5. The test avoids dividing by zero when no shape gives the body
    // mass.
    if (md.mass > 0) md.I *= m / md.mass;
    md.mass = m;
    b->SetMassData(&md);
}

// --- transforms

void Physics2D::SyncTransforms() {
    PushTransforms(false);
}

void Physics2D::QuerySync() {
    // Lets queries see objects moved since the last step. Within a batch only the first query pays
    // for the sync; later ones rely on nothing having moved, unless a registration cleared the
    // flag.
    if (!autoSyncTransforms || batchSynced_) return;
    PushTransforms(false);
    if (queryBatches_ == 0) return;
    batchSynced_ = true;
    // Layers cannot change within a batch: which of them hold a shape is worked out once.
    batchLayers_ = 0;
    for (const Collider2D* c : colliders_)
        if (int layer = c->gameObject()->layer; c->rt_->fixture != nullptr && layer >= 0 && layer < 32)
            batchLayers_ |= 1u << unsigned(layer);
}

bool Physics2D::QueryReaches(int mask) {
    QuerySync();
    // The layer mask holds only for a synced batch, so outside one the answer is yes. With shapes
    // on layers 0 and 3 the mask is 9, and a query for layer 2 (mask 4) can be skipped.
    return !batchSynced_ || (batchLayers_ & unsigned(mask)) != 0;
}

Physics2D::QueryBatch::QueryBatch() : physics_(active()) {
    // Batches may nest, hence a count. The room is remembered so that the destructor lowers the
    // same counter even if another world has become current.
    if (physics_ != nullptr) ++physics_->queryBatches_;
}

Physics2D::QueryBatch::~QueryBatch() {
    // Only the outermost batch ends the shared sync; the next query then looks at the transforms
    // again.
    if (physics_ == nullptr || --physics_->queryBatches_ > 0) return;
    physics_->batchSynced_ = false;
}

void Physics2D::PushTransforms(bool settings) {
    // Must come first: the loop below uses each rigidbody's body without a null check.
    BuildPending();
    for (Rigidbody2D* rb : bodies_) {
        auto& r = *rb->rt_;
        if (settings) ApplySettings(*rb);
        const Transform& t = rb->transform();
        std::uint64_t stamp = t.changeStamp();
        // The stamp is the cheap test. A changed stamp need not mean a changed pose, as after a
        // build or a move and back, so the pose is compared too before the body is disturbed.
        if (stamp == r.syncedStamp) continue;
        r.syncedStamp = stamp;
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p == r.syncedPosition && q == r.syncedRotation) continue;
        // Moved by code: the body jumps there.
        float angle = ZAngle(q);
        r.body->SetTransform({p.x, p.y}, angle);
        // A dynamic body wakes itself and then acts on what it meets. Moving a static or kinematic
        // one would leave sleepers around it asleep.
        if (r.body->GetType() == b2_dynamicBody)
            r.body->SetAwake(true);
        else
            WakeAround(*world_, r.body);
        r.syncedPosition = p;
        r.syncedRotation = q;
        r.bodyPosition = {p.x, p.y};
        r.bodyAngle = angle;
    }
    // Runs after the bodies, because PlacedSpecFor compares with the stamps just stored for them.
    for (Collider2D* c : colliders_) {
        auto& r = *c->rt_;
        if (r.fixture == nullptr) continue;
        b2Body* body = r.fixture->GetBody();
        const Transform& t = c->transform();
        const std::uint64_t stamp = t.changeStamp();
        // Only a collider with a static body of its own is moved here; one carried by a rigidbody
        // moves with it.
        if (r.ownBody != nullptr && stamp != r.syncedStamp) {
            r.syncedStamp = stamp;
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (!(p == r.syncedPosition && q == r.syncedRotation)) {
                body->SetTransform({p.x, p.y}, ZAngle(q));
                WakeAround(*world_, body);
                r.syncedPosition = p;
                r.syncedRotation = q;
            }
        }
        Collider2D::ShapeSpec spec = PlacedSpecFor(*c, r.attached, stamp);
        if (!(spec == r.built)) {
            // Reshaped in place, so its contacts carry on.
            b2Shape* shape = r.fixture->GetShape();
            // The casts rely on a collider keeping its kind of shape: BuildFixture chose circle or
            // polygon by the same flag.
            if (spec.circle) {
                auto* circle = static_cast<b2CircleShape*>(shape);
                circle->m_radius = spec.radius;
                circle->m_p = {spec.center.x, spec.center.y};
            } else {
                static_cast<b2PolygonShape*>(shape)->SetAsBox(spec.halfExtents.x, spec.halfExtents.y,
                                                              {spec.center.x, spec.center.y}, spec.angle);
            }
            r.built = spec;
            if (r.attached != nullptr) r.attached->rt_->massDirty = true;
            body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad-phase bounds
            WakeAround(*world_, body);
        }
        if (c->isTrigger != r.builtTrigger) {
            r.fixture->SetSensor(c->isTrigger);
            r.builtTrigger = c->isTrigger;
        }
        if (!(c->sharedMaterial == r.builtMaterial)) {
            // New values on a fixture reach only future contacts, since an existing one keeps the
            // mixed values it was made with. The loop has this fixture's contacts mix theirs
            // again.
            r.fixture->SetFriction(c->sharedMaterial.friction);
            r.fixture->SetRestitution(c->sharedMaterial.bounciness);
            for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next)
                if (e->contact->GetFixtureA() == r.fixture || e->contact->GetFixtureB() == r.fixture) {
                    e->contact->ResetFriction();
                    e->contact->ResetRestitution();
                }
            r.builtMaterial = c->sharedMaterial;
        }
    }
    for (Rigidbody2D* rb : bodies_)
        if (rb->rt_->massDirty) ApplyMass(*rb);
}

void Physics2D::PullTransforms() {
    for (Rigidbody2D* rb : bodies_) {
        auto& r = *rb->rt_;
        b2Body* b = r.body;
        if (b->GetType() == b2_staticBody) continue;
        const b2Vec2& p = b->GetPosition();
        float angle = b->GetAngle();
        // Exact comparison is intended: a sleeping body keeps the very same numbers, so its
        // transform is not written and its change stamp stays put.
        bool moved = p.x != r.bodyPosition.x || p.y != r.bodyPosition.y;
        bool turned = angle != r.bodyAngle;
        if (!moved && !turned) continue;
        Transform& t = rb->transform();
        // Box2D knows nothing of depth, so z is carried over.
        if (moved) t.SetPosition({p.x, p.y, t.position().z});
        // The whole rotation is replaced by a turn about z, so once the body turns, any tilt about
        // the other axes is lost.
        if (turned) t.SetRotation(Quat::AngleAxis(angle * mathf::Rad2Deg, {0, 0, 1}));
        r.bodyPosition = {p.x, p.y};
        r.bodyAngle = angle;
        // Read back, so that only a later move by code differs from it.
        r.syncedPosition = t.position();
        r.syncedRotation = t.rotation();
        r.syncedStamp = t.changeStamp();
    }
}

// --- stepping

void Physics2D::Simulate(float dt) {
    if (dt <= 0) return;
    // The step moves bodies, so a batch that is still open has to sync again at its next query.
    batchSynced_ = false;
    PushTransforms(true);
    for (Rigidbody2D* rb : bodies_) {
        auto& r = *rb->rt_;
        if (!r.moving) continue;
        // The body's own velocity is set aside and put back after the step, so a requested move
        // leaves no lasting speed.
        r.velocityBeforeMove = FromB2(r.body->GetLinearVelocity());
        Vec2 at = FromB2(r.body->GetPosition());
        // The speed that covers the distance in this step: from x = 1 to x = 3 in 0.02 seconds is
        // 100 units per second.
        r.body->SetLinearVelocity(physics_detail::ToB2((r.moveTarget - at) / dt));
        r.body->SetAwake(true);
    }
    // The queue may already hold events, from settings applied above or from a handler that called
    // this. Only what follows this index belongs to the step.
    std::size_t batchStart = queue_.size();
    {
        Scoped cause(cause_, Cause::Step);
        lastSubSteps_ = SubStepsFor(dt);
        float h = dt / float(lastSubSteps_);
        for (int i = 0; i < lastSubSteps_; ++i)
            world_->Step(h, velocityIterations, positionIterations);
    }
    for (Rigidbody2D* rb : bodies_) {
        auto& r = *rb->rt_;
        if (!r.moving) continue;
        r.moving = false;
        r.body->SetLinearVelocity(physics_detail::ToB2(r.velocityBeforeMove));
    }
    // Poses are read back before any handler runs, so handlers find objects where the step left
    // them. Held-back ends are sorted out before Flush, or a rebuilt pair could be told of an exit
    // although it still touches.
    PullTransforms();
    ReconcileTransients(batchStart);
    Flush();
}

int Physics2D::SubStepsFor(float dt) const {
    // Holds the squared speed, so one square root after the loop is enough. Bodies that are
    // asleep, disabled or not bullets do not shorten the step.
    float fastest = 0;
    for (const Rigidbody2D* rb : bodies_) {
        const b2Body* b = rb->rt_->body;
        if (b->IsBullet() && b->IsAwake() && b->IsEnabled())
            fastest = std::max(fastest, b->GetLinearVelocity().LengthSquared());
    }
    float travel = std::sqrt(fastest) * dt;
    // Written as a negation so that a travel that is not a number also gives one step; a limit of
    // 0 or less turns splitting off. At 12 units per second and 0.02 seconds the travel is 0.24,
    // so a limit of 0.1 gives 3 sub-steps if `maxSubSteps` allows.
    if (!(travel > maxStepTravel) || maxStepTravel <= 0) return 1;
    return std::clamp(int(std::ceil(travel / maxStepTravel)), 1, std::max(1, maxSubSteps));
}

// --- events

void Physics2D::Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (a == nullptr || b == nullptr) return;
    Event e;
    e.a = a;
    e.b = b;
    e.rbA = a->rt_->attached;
    e.rbB = b->rt_->attached;
    e.idA = a->rt_->id;
    e.idB = b->rt_->id;
    e.genA = a->rt_->generation;
    e.genB = b->rt_->generation;
    e.begin = begin;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.switchOff = cause_ == Cause::SwitchOff;
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    e.velocityA = FromB2(ba->GetLinearVelocity());
    e.velocityB = FromB2(bb->GetLinearVelocity());
    // Sensor contacts have no contact points, and an ended contact has none left to report.
    if (begin && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < e.pointCount; ++i)
            e.points[std::size_t(i)] = {FromB2(wm.points[i]), FromB2(wm.normal), wm.separations[i]};
        if (e.pointCount > 0) {
            // Includes the body's spin. Box2D reports a start before it resolves the contact, so
            // this is the speed of approach, not of the rebound.
            e.velocityA = FromB2(ba->GetLinearVelocityFromWorldPoint(wm.points[0]));
            e.velocityB = FromB2(bb->GetLinearVelocityFromWorldPoint(wm.points[0]));
        }
    }
    // A start is queued whatever the cause; only ends from a rebuild are in doubt and wait for
    // ReconcileTransients.
    if (!begin && cause_ == Cause::Rebuild)
        transients_.push_back(std::move(e));
    else
        queue_.push_back(std::move(e));
}

void Physics2D::ReleaseTransients(const Collider2D& c) {
    std::uint64_t id = c.rt_->id;
    for (auto it = transients_.begin(); it != transients_.end();) {
        if (it->idA == id || it->idB == id) {
            // The wait is over because something was switched off, so the event now counts as
            // such, and Eligible leaves out objects that are being removed.
            it->switchOff = true;
            queue_.push_back(std::move(*it));
            it = transients_.erase(it);
        } else {
            ++it;
        }
    }
}

void Physics2D::ReconcileTransients(std::size_t batchStart) {
    if (transients_.empty()) return;
    // A pair that touches again after its body was rebuilt has never stopped touching for the game;
    // its new start is dropped because the pair is still marked as touching.
    std::vector<Event> ended;
    for (Event& t : transients_) {
        // Compared by sorted ids, since the rebuilt contact may have its two sides swapped.
        auto key = PairKey(t.idA, t.idB);
        bool again = std::any_of(queue_.begin() + std::ptrdiff_t(batchStart), queue_.end(),
                                 [&](const Event& e) { return e.begin && PairKey(e.idA, e.idB) == key; });
        if (!again) ended.push_back(std::move(t));
    }
    transients_.clear();
    // Put ahead of the step's own events, because these contacts ended before the step began.
    queue_.insert(queue_.begin() + std::ptrdiff_t(batchStart), std::make_move_iterator(ended.begin()),
                  std::make_move_iterator(ended.end()));
}

void Physics2D::FlushIfIdle() {
    // The world is locked while Box2D is stepping, when handlers must not change it. During a
    // delivery the running loop picks the new events up itself.
    if (!flushing_ && !world_->IsLocked()) Flush();
}

void Physics2D::Flush() {
    if (flushing_) return;
    Scoped flushing(flushing_, true);
    // Handlers may end more contacts (switching colliders off); those join the queue and are told in turn.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Moved out by index, since a handler can make the queue grow and move its elements. The
        // size is read again on each pass for the same reason.
        Event e = std::move(queue_[i]);
        Process(e);
    }
    queue_.clear();
}

void Physics2D::Process(const Event& e) {
    auto key = PairKey(e.idA, e.idB);
    if (e.begin) {
        const Collider2D* a = e.a.get();
        const Collider2D* b = e.b.get();
        // A collider that is already gone is not announced. The pair stays out of `touching_`, so
        // its end is ignored as well.
        if (a == nullptr || b == nullptr) return;
        // Switched off or rebuilt since the contact started: it is over already and never told.
        if (a->rt_->generation != e.genA || b->rt_->generation != e.genB) return;
        if (a->rt_->fixture == nullptr || b->rt_->fixture == nullptr) return;
        // The pair is already marked as touching, as after a rebuild, so handlers do not hear a
        // second start.
        if (!touching_.emplace(key, e.trigger).second) return;
        Deliver(e, true, e.trigger);
    } else {
        auto it = touching_.find(key);
        if (it == touching_.end()) return;
        // The exit follows the kind of the entry: a pair that entered as a trigger also leaves as
        // one, even if isTrigger changed in between.
        bool trigger = it->second;
        // Erased before delivery, whether or not anybody can still be told, so a later start of
        // the same pair counts as new.
        touching_.erase(it);
        Deliver(e, false, trigger);
    }
}

void Physics2D::Deliver(const Event& e, bool begin, bool trigger) {
    for (int side = 0; side < 2; ++side) {
        const Ref<Collider2D>& selfRef = side == 0 ? e.a : e.b;
        const Ref<Collider2D>& otherRef = side == 0 ? e.b : e.a;
        Collider2D* self = selfRef.get();
        Collider2D* other = otherRef.get();
        // A side is told only while both colliders exist, since the handler is given the other
        // one.
        if (self == nullptr || other == nullptr) return;
        Rigidbody2D* selfBody = (side == 0 ? e.rbA : e.rbB).get();
        Rigidbody2D* otherBody = (side == 0 ? e.rbB : e.rbA).get();
        // One buffer serves every delivery: handlers' own events wait in the queue, so this never nests.
        Collision2D& collision = collision_;
        if (!trigger) {
            collision.collider = other;
            collision.otherCollider = self;
            collision.rigidbody = otherBody;
            collision.otherRigidbody = selfBody;
            collision.gameObject = other->gameObject();
            collision.transform = &other->transform();
            Vec2 vSelf = side == 0 ? e.velocityA : e.velocityB;
            Vec2 vOther = side == 0 ? e.velocityB : e.velocityA;
            // Seen from the receiver: if A moves at (5, 0) into a resting B, A is told (-5, 0) and
            // B is told (5, 0).
            collision.relativeVelocity = vOther - vSelf;
            collision.contacts.clear();
            if (begin)
                for (int i = 0; i < e.pointCount; ++i) {
                    ContactPoint2D p = e.points[std::size_t(i)];
                    // Stored normals run from A to B. Turning them for A makes the normal point
                    // towards the receiver on both sides.
                    if (side == 0) p.normal = -p.normal;
                    collision.contacts.push_back(p);
                }
        }
        // The collider's object hears of it, and the rigidbody's object when that is another one. Each
        // lives as long as its component, which the event holds by reference.
        GameObject* receivers[2] = {self->gameObject(), nullptr};
        if (selfBody != nullptr && selfBody->gameObject() != receivers[0])
            receivers[1] = selfBody->gameObject();
        const Ref<Rigidbody2D>& bodyRef = side == 0 ? e.rbA : e.rbB;
        for (int r = 0; r < 2; ++r) {
            GameObject* o = receivers[r];
            if (o == nullptr) continue;
            const auto& components = o->components();
            // Fixed before the first callback, so components a handler adds do not hear of this
            // contact; the second bound in the loop covers components that are removed.
            std::size_t count = components.size();
            // One bit per callback: 1 for a collision's start, 2 for its end, 4 for a trigger's
            // start, 8 for its end.
            const unsigned callback = trigger ? (begin ? 4u : 8u) : (begin ? 1u : 2u);
            for (std::size_t i = 0; i < count && i < components.size(); ++i) {
                Component* c = components[i].get();
                // A type without this callback has nothing to hear; only callbacks change what follows.
                if ((c->typeInfo().contactCallbacks & callback) == 0) continue;
                // Asked again before each callback, because the previous one may have removed a
                // component or switched the object off. The break ends only this receiver; the
                // rigidbody's object still gets its own check.
                if (!(r == 0 ? bool(selfRef) : bool(bodyRef)) || !otherRef || !Eligible(o, e.switchOff))
                    break;
                const char* step = trigger ? (begin ? "OnTriggerEnter2D" : "OnTriggerExit2D")
                                           : (begin ? "OnCollisionEnter2D" : "OnCollisionExit2D");
                RunGuarded(*c, step, [&] {
                    if (trigger) {
                        if (begin)
                            c->OnTriggerEnter2D(*other);
                        else
                            c->OnTriggerExit2D(*other);
                    } else {
                        if (begin)
                            c->OnCollisionEnter2D(collision);
                        else
                            c->OnCollisionExit2D(collision);
                    }
                });
            }
        }
    }
}

}  // namespace eng
