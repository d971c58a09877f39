// Rays, point probes, overlaps and circle casts against the shapes in play, filtered by layer masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/object.h"
#include "platform/physics/box2d_glue.h"
#include "platform/physics/physics2d.h"

namespace eng {
using namespace physics_detail;

namespace {

// The range test comes before the shift because shifting by a negative count or by 32 and more is
// undefined; a layer outside 0 to 31 is therefore in no mask, not even AllLayers. The mask is
// shifted as unsigned, since the default mask is a negative int. With DefaultRaycastLayers, layer
// 2 shifts its cleared bit to the bottom and is rejected, while layer 3 passes.
bool InMask(const Collider2D* c, int mask) {
    int layer = c->gameObject()->layer;
    return layer >= 0 && layer < 32 && ((unsigned(mask) >> unsigned(layer)) & 1u) != 0;
}

// Needs a non-null collider, since it is dereferenced for the transform and body. Candidates and
// the ray callback both drop fixtures without one before their results get here.
RaycastHit2D MakeHit(Collider2D* c, Vec2 point, Vec2 normal, Vec2 centroid, float distance, float fraction) {
    RaycastHit2D hit;
    hit.collider = c;
    hit.point = point;
    hit.normal = normal;
    hit.centroid = centroid;
    hit.distance = distance;
    hit.fraction = fraction;
    hit.transform = &c->transform();
    hit.rigidbody = c->attachedRigidbody();
    return hit;
}

// Every fixture whose broad-phase bounds meet the box, in the tree's order.
std::vector<b2Fixture*> Candidates(b2World& world, Vec2 lower, Vec2 upper, int mask) {
    struct Callback : b2QueryCallback {
        std::vector<b2Fixture*> found;
        int mask = 0;
        bool ReportFixture(b2Fixture* f) override {
            if (Collider2D* c = ColliderOf(f); c != nullptr && InMask(c, mask)) found.push_back(f);
            // Returning true keeps the tree query going; false would stop it at the first fixture.
            return true;
        }
    } callback;
    callback.mask = mask;
    b2AABB box;
    box.lowerBound = {lower.x, lower.y};
    box.upperBound = {upper.x, upper.y};
    world.QueryAABB(&callback, box);
    // A member of a local object is not moved implicitly on return, so without std::move the
    // vector would be copied.
    return std::move(callback.found);
}

// The fixtures whose broad-phase bounds the circle may meet while its centre runs from `from` to `to`
// along the unit `dir`, in the tree's order, added to `out` unless `seen` holds them. A box whose centre
// lies further than its half-extents plus the radius from the path's line cannot be reached, so the sweep
// itself is spared. The bounds hold the shape (Box2D keeps them around the last two poses), and the
// margins cover rounding, so nothing the sweep could hit is left out.
void SweptCandidates(b2World& world, Vec2 from, Vec2 to, Vec2 dir, float radius, int mask,
                     const std::vector<b2Fixture*>& seen, std::vector<b2Fixture*>& out) {
    struct Callback : b2QueryCallback {
        std::vector<b2Fixture*>* found = nullptr;
        const std::vector<b2Fixture*>* seen = nullptr;
        int mask = 0;
        Vec2 origin, across;
        float reach = 0;
        bool ReportFixture(b2Fixture* f) override {
            const b2AABB& box = f->GetAABB(0);
            Vec2 c = FromB2(box.GetCenter()), h = FromB2(box.GetExtents());
            float off = std::fabs(Vec2::Dot(across, origin - c)) -
                        (std::fabs(across.x) * h.x + std::fabs(across.y) * h.y);
            if (off > reach) return true;
            Collider2D* collider = ColliderOf(f);
            if (collider == nullptr || !InMask(collider, mask)) return true;
            if (std::find(seen->begin(), seen->end(), f) == seen->end()) found->push_back(f);
            return true;
        }
    } callback;
    callback.found = &out;
    callback.seen = &seen;
    callback.mask = mask;
    callback.origin = from;
    callback.across = {-dir.y, dir.x};
    float margin = 0.01f + 1e-5f * (std::fabs(from.x) + std::fabs(from.y) + (to - from).magnitude());
    callback.reach = radius + margin;
    float grow = radius + margin;
    b2AABB box;
    box.lowerBound = {std::min(from.x, to.x) - grow, std::min(from.y, to.y) - grow};
    box.upperBound = {std::max(from.x, to.x) + grow, std::max(from.y, to.y) + grow};
    world.QueryAABB(&callback, box);
}

// A polygon's corners and outward face normals in world space. Entries from count on are unused;
// normal i belongs to the edge from vertex i to vertex i + 1, wrapping at the end, and the loops
// below rely on that pairing.
struct WorldPolygon {
    int count = 0;
    std::array<Vec2, b2_maxPolygonVertices> vertices;
    std::array<Vec2, b2_maxPolygonVertices> normals;
};

WorldPolygon ToWorld(const b2PolygonShape& shape, const b2Transform& xf) {
    WorldPolygon p;
    p.count = shape.m_count;
    for (int i = 0; i < p.count; ++i) {
        p.vertices[std::size_t(i)] = FromB2(b2Mul(xf, shape.m_vertices[i]));
        // Normals are directions, so they take the rotation alone; adding the body's position
        // would ruin them.
        p.normals[std::size_t(i)] = FromB2(b2Mul(xf.q, shape.m_normals[i]));
    }
    return p;
}

// How a circle meets a shape it overlaps: the nearest point of the shape's surface and the normal out
// of the shape. Shapes are taken exactly, without Box2D's polygon skin.
struct Touch {
    Vec2 point;
    Vec2 normal;
};

// Read the result in `out` only after a true return: the polygon path fills it before it knows
// whether the circle reaches. Exact touching counts as overlap.
bool CircleTouches(b2Fixture* f, Vec2 c, float r, Touch& out) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<const b2CircleShape*>(shape);
        Vec2 center = FromB2(b2Mul(xf, circle->m_p));
        Vec2 d = c - center;
        float dist = d.magnitude();
        if (dist > circle->m_radius + r) return false;
        // With coincident centres there is no direction to normalise, so up is chosen instead of
        // dividing by zero.
        out.normal = dist > 1e-6f ? d / dist : Vec2{0, 1};
        out.point = center + out.normal * circle->m_radius;
        return true;
    }
    // Shapes other than circles and polygons, such as edges and chains, never count as overlapped.
    if (shape->GetType() != b2Shape::e_polygon) return false;
    WorldPolygon p = ToWorld(*static_cast<const b2PolygonShape*>(shape), xf);
    float maxSeparation = -std::numeric_limits<float>::infinity();
    int face = 0;
    for (int i = 0; i < p.count; ++i) {
        // Signed distance from the circle's centre to the face's line, negative on the inner side.
        // The largest one decides: above zero the centre is outside, otherwise it names the face
        // that is closest from within.
        float s = Vec2::Dot(p.normals[std::size_t(i)], c - p.vertices[std::size_t(i)]);
        if (s > maxSeparation) {
            maxSeparation = s;
            face = i;
        }
    }
    if (maxSeparation <= 0) {
        // The centre is inside: the nearest face holds the contact.
        out.normal = p.normals[std::size_t(face)];
        // maxSeparation is zero or negative here, so subtracting moves the point outwards onto the
        // face. In a square reaching from -1 to 1, a centre at (0.5, 0) is -0.5 from the right
        // face, which gives (1, 0).
        out.point = c - out.normal * maxSeparation;
        return true;
    }
    // Outside, face distances are not enough near corners, so the nearest point of each edge is
    // measured. For the same square, a circle of radius 1 at (2, 2) is 1 from two face lines but
    // about 1.41 from the corner (1, 1), so it misses.
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < p.count; ++i) {
        Vec2 a = p.vertices[std::size_t(i)];
        Vec2 b = p.vertices[std::size_t((i + 1) % p.count)];
        Vec2 e = b - a;
        // Clamping keeps the nearest point on the edge itself, and the lower bound on the divisor
        // avoids dividing by zero on a degenerate edge.
        float t = std::clamp(Vec2::Dot(c - a, e) / std::max(e.sqrMagnitude(), 1e-12f), 0.f, 1.f);
        Vec2 q = a + e * t;
        float dist = (c - q).magnitude();
        if (dist < best) {
            best = dist;
            out.point = q;
            out.normal = dist > 1e-6f ? (c - q) / dist : p.normals[std::size_t(i)];
        }
    }
    return best <= r;
}

// The first distance along a unit direction at which a moving circle touches a circle at `center`.
bool SweepAgainstCircle(Vec2 origin, Vec2 dir, float length, Vec2 center, float reach, float& t) {
    Vec2 m = origin - center;
    float b = Vec2::Dot(m, dir);
    float c = m.sqrMagnitude() - reach * reach;
    float disc = b * b - c;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > length) return false;
    t = hit;
    return true;
}

// A circle moving along `dir` against a fixture it does not overlap at the start: the swept circle
// meets a polygon's faces pushed out by the radius, or its corners.
bool SweepCircle(b2Fixture* f, Vec2 origin, Vec2 dir, float length, float r, float& t, Touch& out) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<const b2CircleShape*>(shape);
        Vec2 center = FromB2(b2Mul(xf, circle->m_p));
        if (!SweepAgainstCircle(origin, dir, length, center, circle->m_radius + r, t)) return false;
        out.normal = (origin + dir * t - center).normalized();
        out.point = center + out.normal * circle->m_radius;
        return true;
    }
    if (shape->GetType() != b2Shape::e_polygon) return false;
    WorldPolygon p = ToWorld(*static_cast<const b2PolygonShape*>(shape), xf);
    bool found = false;
    t = std::numeric_limits<float>::infinity();
    for (int i = 0; i < p.count; ++i) {
        Vec2 n = p.normals[std::size_t(i)];
        Vec2 a = p.vertices[std::size_t(i)];
        Vec2 b = p.vertices[std::size_t((i + 1) % p.count)];
        float approach = Vec2::Dot(n, dir);
        // Faces that point along the motion or parallel to it cannot be met first, and skipping
        // them also keeps the division below away from zero.
        if (approach < 0) {
            // The distance at which the centre is r in front of the face's line. For a face at x =
            // -1 with normal (-1, 0), a start at (-5, 0), direction (1, 0) and r = 0.5, this is
            // (0.5 - 4) / -1 = 3.5, with the centre at x = -1.5.
            float hit = (r - Vec2::Dot(n, origin - a)) / approach;
            if (hit >= 0 && hit <= length && hit < t) {
                Vec2 q = origin + dir * hit - n * r;
                Vec2 e = b - a;
                // The position of the contact along the edge, from 0 to 1. Outside that range the
                // circle meets the line beyond the face's ends, and the corner sweeps decide
                // instead.
                float s = Vec2::Dot(q - a, e) / std::max(e.sqrMagnitude(), 1e-12f);
                if (s >= 0 && s <= 1) {
                    t = hit;
                    out = {q, n};
                    found = true;
                }
            }
        }
        float corner = 0;
        // Each corner acts as a circle of radius r around the vertex. The strict comparison keeps
        // an equally early face hit, along with its face normal.
        if (SweepAgainstCircle(origin, dir, length, a, r, corner) && corner < t) {
            t = corner;
            out = {a, (origin + dir * corner - a).normalized()};
            found = true;
        }
    }
    return found;
}

}  // namespace

Collider2D* Physics2D::OverlapPointImpl(Vec2 point, int mask) {
    if (!QueryReaches(mask)) return nullptr;
    Vec2 e{1e-4f, 1e-4f};
    for (b2Fixture* f : Candidates(*world_, point - e, point + e, mask))
        if (f->TestPoint({point.x, point.y})) return ColliderOf(f);
    return nullptr;
}

RaycastHit2D Physics2D::RaycastImpl(Vec2 origin, Vec2 direction, float distance, int mask, bool all,
                                    std::vector<RaycastHit2D>* out) {
    if (!QueryReaches(mask)) return {};
    if (!(distance >= 0)) distance = 0;
    Vec2 dir = direction.normalized();
    // Shapes holding the origin are hit at once, facing the ray.
    std::vector<Collider2D*> inside;
    Vec2 e{1e-4f, 1e-4f};
    for (b2Fixture* f : Candidates(*world_, origin - e, origin + e, mask)) {
        if (!f->TestPoint({origin.x, origin.y})) continue;
        RaycastHit2D hit = MakeHit(ColliderOf(f), origin, -dir, origin, 0, 0);
        if (!all) return hit;
        inside.push_back(hit.collider);
        out->push_back(hit);
    }
    if (dir.sqrMagnitude() == 0 || distance == 0) return {};

    float length = std::min(distance, kMaxCastLength);
    struct Found {
        Collider2D* collider;
        Vec2 point, normal;
        float fraction;
    };
    struct Callback : b2RayCastCallback {
        int mask = 0;
        bool all = false;
        const std::vector<Collider2D*>* inside = nullptr;
        std::vector<Found> hits;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (c == nullptr || !InMask(c, mask)) return -1;
            if (all && std::find(inside->begin(), inside->end(), c) != inside->end()) return -1;
            Found found{c, FromB2(point), FromB2(normal), fraction};
            if (all) {
                hits.push_back(found);
                return 1;
            }
            if (hits.empty() || fraction < hits.front().fraction) hits.assign(1, found);
            return fraction;  // only nearer shapes from here on
        }
    } callback;
    callback.mask = mask;
    callback.all = all;
    callback.inside = &inside;
    b2Vec2 p1{origin.x, origin.y};
    b2Vec2 p2{origin.x + dir.x * length, origin.y + dir.y * length};
    world_->RayCast(&callback, p1, p2);

    auto toHit = [&](const Found& f) {
        float d = f.fraction * length;
        return MakeHit(f.collider, f.point, f.normal, f.point, d, d / length);
    };
    if (!all) return callback.hits.empty() ? RaycastHit2D{} : toHit(callback.hits.front());
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    for (const Found& f : callback.hits)
        out->push_back(toHit(f));
    return {};
}

void Physics2D::OverlapCircleImpl(Vec2 point, float radius, int mask, std::vector<RaycastHit2D>& out,
                                  bool firstOnly) {
    if (!QueryReaches(mask)) return;
    radius = std::max(radius, 0.f);
    Vec2 e{radius + 1e-4f, radius + 1e-4f};
    for (b2Fixture* f : Candidates(*world_, point - e, point + e, mask)) {
        Touch touch;
        if (!CircleTouches(f, point, radius, touch)) continue;
        out.push_back(MakeHit(ColliderOf(f), touch.point, touch.normal, point, 0, 0));
        if (firstOnly) return;
    }
}

RaycastHit2D Physics2D::CircleCastImpl(Vec2 origin, float radius, Vec2 direction, float distance, int mask) {
    radius = std::max(radius, 0.f);
    if (!(distance >= 0)) distance = 0;
    Vec2 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || distance == 0) {
        std::vector<RaycastHit2D> overlaps;
        OverlapCircleImpl(origin, radius, mask, overlaps, true);
        return overlaps.empty() ? RaycastHit2D{} : overlaps.front();
    }
    if (!QueryReaches(mask)) return {};
    float length = std::min(distance, kMaxCastLength);
    // The path is searched stretch by stretch, each twice the last, so the tree is searched near it. A
    // shape first met in a later stretch is touched further on than anything of the earlier ones, so once
    // something is touched within the stretches searched, the rest of the path cannot hold a nearer
    // touch; on a tie the whole path is searched again, for the tree's order decides it.
    constexpr float kFirstStretch = 2;
    std::vector<b2Fixture*>& seen = castSeen_;
    std::vector<b2Fixture*>& fresh = castFresh_;
    seen.clear();
    fresh.clear();
    float to = std::min(kFirstStretch, length);
    SweptCandidates(*world_, origin, origin + dir * to, dir, radius, mask, seen, fresh);

    // A circle already overlapping a shape hits it at once. The first stretch holds every shape it could
    // overlap, in the tree's order, so the first one it touches is the one a search around it would give.
    b2AABB around;
    around.lowerBound = {origin.x - radius - 1e-4f, origin.y - radius - 1e-4f};
    around.upperBound = {origin.x + radius + 1e-4f, origin.y + radius + 1e-4f};
    for (b2Fixture* f : fresh) {
        Touch touch;
        if (b2TestOverlap(f->GetAABB(0), around) && CircleTouches(f, origin, radius, touch))
            return MakeHit(ColliderOf(f), touch.point, touch.normal, origin, 0, 0);
    }

    RaycastHit2D best;
    float bestT = std::numeric_limits<float>::infinity();
    bool tied = false;
    // The nearest touch; the first of the tree's order among equals, as one search of the whole path has it.
    auto nearest = [&](const std::vector<b2Fixture*>& candidates) {
        for (b2Fixture* f : candidates) {
            float t = 0;
            Touch touch;
            if (!SweepCircle(f, origin, dir, length, radius, t, touch) || t > bestT) continue;
            if (t == bestT) {
                tied = true;
                continue;
            }
            bestT = t;
            tied = false;
            best = MakeHit(ColliderOf(f), touch.point, touch.normal, origin + dir * t, t, t / length);
        }
    };
    nearest(fresh);
    for (float from = to, stretch = kFirstStretch; from < length && !(bestT <= from); from = to) {
        seen.insert(seen.end(), fresh.begin(), fresh.end());
        fresh.clear();
        stretch *= 2;
        to = std::min(from + stretch, length);
        SweptCandidates(*world_, origin + dir * from, origin + dir * to, dir, radius, mask, seen, fresh);
        nearest(fresh);
    }
    if (!tied) return best;
    best = {};
    bestT = std::numeric_limits<float>::infinity();
    seen.clear();
    fresh.clear();
    SweptCandidates(*world_, origin, origin + dir * length, dir, radius, mask, seen, fresh);
    nearest(fresh);
    return best;
}

// --- the static entry points act on the active world's room

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Physics2D* p = active();
    // Without an active room the query reports a falsy hit instead of failing; the other entry
    // points likewise return null or an empty list.
    return p ? p->RaycastImpl(origin, direction, distance, layerMask, false, nullptr) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    if (Physics2D* p = active()) p->RaycastImpl(origin, direction, distance, layerMask, true, &hits);
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    Physics2D* p = active();
    return p ? p->OverlapPointImpl(point, layerMask) : nullptr;
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, int layerMask) {
    Physics2D* p = active();
    if (p == nullptr) return nullptr;
    std::vector<RaycastHit2D> hits;
    p->OverlapCircleImpl(point, radius, layerMask, hits, true);
    return hits.empty() ? nullptr : hits.front().collider;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int layerMask) {
    std::vector<Collider2D*> found;
    if (Physics2D* p = active()) {
        std::vector<RaycastHit2D> hits;
        // Adds one entry per overlapping fixture, in the tree's order rather than by distance.
        p->OverlapCircleImpl(point, radius, layerMask, hits, false);
        for (auto& h : hits)
            found.push_back(h.collider);
    }
    return found;
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask) {
    Physics2D* p = active();
    return p ? p->CircleCastImpl(origin, radius, direction, distance, layerMask) : RaycastHit2D{};
}

}  // namespace eng
