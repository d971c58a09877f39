// Rays, point probes and circle casts, as the aiming preview and the colour wheel use them.
#include <cmath>

#include "physics_fixture.h"

namespace phystest {
namespace {

using eng::Physics2D;
using eng::RaycastHit2D;
using eng::Vec2;

// The box spans -1 to 1 on both axes, so the origin (0.5, 0.25) is inside it. No face is crossed
// to enter, so the hit must report the origin itself as its point, distance and fraction 0, and as
// normal the reverse of the ray's direction rather than that of some face.
TEST_F(PhysicsTest, RayStartingInsideABoxHitsItAtOnceFacingTheRay) {
    eng::GameObject* box = Box("Box", {0, 0}, {2, 2});
    eng::GameObject* far = Box("Far", {5, 0}, {1, 1});

    RaycastHit2D hit = Physics2D::Raycast({0.5f, 0.25f}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box->GetComponent<eng::BoxCollider2D>());
    EXPECT_EQ(hit.transform, &box->transform());
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.fraction, 0);
    EXPECT_VEC_NEAR(hit.point, 0.5f, 0.25f, 1e-6f);
    EXPECT_VEC_NEAR(hit.normal, -1, 0, 1e-6f);

    // Nearest first: the box holding the origin, then the one the ray meets.
    auto all = Physics2D::RaycastAll({0.5f, 0.25f}, {1, 0});
    // The size is asserted, not just expected, because the lines below index both entries. The far
    // box's left face is at x = 5 - 0.5 = 4.5, which is 4 from the origin's x of 0.5. That face's
    // own normal also happens to be (-1, 0).
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].transform, &box->transform());
    EXPECT_EQ(all[0].distance, 0);
    EXPECT_EQ(all[1].transform, &far->transform());
    EXPECT_NEAR(all[1].distance, 4, 1e-4f);
    EXPECT_VEC_NEAR(all[1].point, 4.5f, 0.25f, 1e-4f);
    EXPECT_VEC_NEAR(all[1].normal, -1, 0, 1e-5f);
}

// Distances are in world units whatever the length of the direction, and the fraction is that
// distance over the cast's length: 4 of 10 gives 0.4, while an unlimited cast is measured against
// kMaxCastLength.
TEST_F(PhysicsTest, RaysFromOutsideReportTheFaceTheyMeet) {
    Box("Box", {0, 0}, {2, 2});
    struct Case {
        const char* name;
        Vec2 origin, direction;
        float distance;
        bool hits;
        Vec2 point, normal;
        float hitDistance, fraction;
    };
    // The slanting ray goes from x = 3 to the face at x = 1 in two lengths of its direction,
    // dropping 2 * 0.25 from y = 0.5 to 0. It travels 2 * sqrt(1 + 0.0625), and a tenth of that is
    // the fraction of a cast of 10. The short ray ends at 3.9, just before the face 4 away.
    const Case cases[] = {
        {"from the left", {-5, 0}, {1, 0}, 10, true, {-1, 0}, {-1, 0}, 4, 0.4f},
        {"from below, direction not unit, unlimited",
         {0.5f, -5},
         {0, 2},
         Physics2D::kInfinity,
         true,
         {0.5f, -1},
         {0, -1},
         4,
         4 / Physics2D::kMaxCastLength},
        {"slanting onto the right face",
         {3, 0.5f},
         {-1, -0.25f},
         10,
         true,
         {1, 0},
         {1, 0},
         2 * std::sqrt(1.0625f),
         0.2f * std::sqrt(1.0625f)},
        {"too short", {-5, 0}, {1, 0}, 3.9f, false, {}, {}, 0, 0},
        {"passing above", {-5, 1.5f}, {1, 0}, 10, false, {}, {}, 0, 0},
        {"pointing away", {-5, 0}, {-1, 0}, 10, false, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance);
        // Asserting here ends the test on a wrong hit or miss, so the comparisons below run only
        // on a real hit; a case that expects a miss has no point or normal to compare.
        ASSERT_EQ(bool(hit), c.hits);
        if (!c.hits) continue;
        EXPECT_VEC_NEAR(hit.point, c.point.x, c.point.y, 1e-4f);
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-5f);
        EXPECT_VEC_NEAR(hit.normal, c.normal.x, c.normal.y, 1e-5f);
    }
}

TEST_F(PhysicsTest, TriggerAreasAreHitByRaysAndProbes) {
    eng::GameObject* coin = Circle("Coin", {2, 0}, 0.5f, true);
    Box("Wall", {4, 0}, {1, 4});

    // The wall behind the coin is solid and also on the ray's path. Meeting the coin first, at 2 -
    // 0.5 = 1.5, shows that the ray does not pass through a trigger to reach a solid shape.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.transform, &coin->transform());
    EXPECT_VEC_NEAR(hit.point, 1.5f, 0, 1e-4f);
    EXPECT_VEC_NEAR(hit.normal, -1, 0, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({2.2f, 0.1f}), coin->GetComponent<eng::CircleCollider2D>());
    // A cast with no direction and no length is an overlap test. The coin and the circle touch
    // when their centres are within 0.5 + 0.1 = 0.6 of each other, so 0.9 misses and 0.55 hits.
    EXPECT_EQ(Physics2D::CircleCast({2, 0.9f}, 0.1f, {}, 0).transform, nullptr);
    EXPECT_EQ(Physics2D::CircleCast({2, 0.55f}, 0.1f, {}, 0).transform, &coin->transform());
}

// Three boxes stand in a row along one ray, each on a layer of its own, so the names collected
// show both which layers a mask lets through and that the hits come nearest first.
TEST_F(PhysicsTest, LayerMasksChooseWhatQueriesSee) {
    Box("Default", {2, 0}, {1, 1});
    Box("Ignored", {4, 0}, {1, 1})->layer = Physics2D::kIgnoreRaycastLayer;
    Box("Brick", {6, 0}, {1, 1})->layer = 9;
    struct Case {
        const char* name;
        int mask;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"default layers skip Ignore Raycast", Physics2D::DefaultRaycastLayers, {"Default", "Brick"}},
        {"all layers", Physics2D::AllLayers, {"Default", "Ignored", "Brick"}},
        {"one layer", 1 << 9, {"Brick"}},
        {"only Ignore Raycast", Physics2D::IgnoreRaycastLayer, {"Ignored"}},
        {"nothing", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        for (const RaycastHit2D& h : Physics2D::RaycastAll({0, 0}, {1, 0}, Physics2D::kInfinity, c.mask))
            seen.push_back(h.transform->gameObject()->name);
        EXPECT_EQ(seen, c.seen);
        // The single ray has to agree with the head of the list for the same mask. A miss is
        // turned into an empty name so that the mask of 0 goes through the same comparison.
        RaycastHit2D first = Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::kInfinity, c.mask);
        EXPECT_EQ(first ? first.transform->gameObject()->name : "", c.seen.empty() ? "" : c.seen.front());
    }
    // Without a mask the point probe skips the Ignore Raycast layer too; the same point answers
    // once the mask asks for it.
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({4, 0}, Physics2D::AllLayers), nullptr);
}

// Two ways of probing a point must agree: a ray with a zero direction, and OverlapPoint. Both use
// their default mask here, so the box on the ignored layer is found by neither.
TEST_F(PhysicsTest, PointProbeFindsTheShapeHoldingThePoint) {
    eng::GameObject* box = Box("Box", {0, 0}, {2, 1});
    eng::GameObject* wheel = Circle("Wheel", {3, 0}, 0.5f);
    Box("Hidden", {6, 0}, {1, 1})->layer = Physics2D::kIgnoreRaycastLayer;
    struct Case {
        const char* name;
        Vec2 point;
        eng::GameObject* expected;
    };
    // The two points near the circle tell its round shape from its bounds. (3.3, 0.3) is
    // sqrt(0.18), about 0.42, from the centre and inside the radius of 0.5; (3.4, 0.4) is about
    // 0.57 away and outside, though it still lies within the square around the circle.
    const Case cases[] = {
        {"inside the box", {0.9f, 0.4f}, box},    {"inside the circle", {3.3f, 0.3f}, wheel},
        {"between them", {1.5f, 0}, nullptr},     {"beside the circle", {3.4f, 0.4f}, nullptr},
        {"on an ignored layer", {6, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::Raycast(c.point, {0, 0});
        EXPECT_EQ(hit ? hit.transform->gameObject() : nullptr, c.expected);
        if (hit) {
            EXPECT_EQ(hit.distance, 0);
            // The tolerance is 0: the probed point must come back unchanged, not moved to the
            // shape's edge.
            EXPECT_VEC_NEAR(hit.point, c.point.x, c.point.y, 0);
        }
        eng::Collider2D* probed = Physics2D::OverlapPoint(c.point);
        EXPECT_EQ(probed ? probed->gameObject() : nullptr, c.expected);
    }
    // The collider's own test draws the same round boundary as the world queries above.
    EXPECT_TRUE(wheel->GetComponent<eng::CircleCollider2D>()->OverlapPoint({3.3f, 0.3f}));
    EXPECT_FALSE(wheel->GetComponent<eng::CircleCollider2D>()->OverlapPoint({3.4f, 0.4f}));
}

TEST_F(PhysicsTest, CircleCastWithoutMovementReportsOverlapWithPointAndNormal) {
    Box("Box", {1.5f, 0}, {1, 1});  // x from 1 to 2, y from -0.5 to 0.5
    Circle("Ball", {-2, 0}, 0.5f);
    // Each part of a unit normal pointing 45 degrees out of a corner. With the normal (-d, d) the
    // reflection of (1, 0) is (1 - 2 * 0.5, 2 * 0.5) = (0, 1), so a level path turns straight up.
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec2 origin;
        float radius;
        bool hits;
        Vec2 point, normal;
    };
    // The point lies on the shape's surface nearest the circle's centre and the normal points
    // outwards, whether the centre is outside or inside. At (1.5, 0.45) the top is 0.05 away and
    // the sides 0.5, so the top wins. At the corner the centre is 0.005 off on each axis, about
    // 0.0071 in all, which is within the radius of 0.01.
    const Case cases[] = {
        {"just inside the left face", {1.005f, 0.1f}, 0.01f, true, {1, 0.1f}, {-1, 0}},
        {"just outside, within the radius", {0.995f, 0.1f}, 0.01f, true, {1, 0.1f}, {-1, 0}},
        {"clear of the face", {0.985f, 0.1f}, 0.01f, false, {}, {}},
        {"deep inside, nearest the top", {1.5f, 0.45f}, 0.01f, true, {1.5f, 0.5f}, {0, 1}},
        {"at the corner", {0.995f, 0.505f}, 0.01f, true, {1, 0.5f}, {-d, d}},
        {"overlapping a circle", {-1.6f, 0}, 0.2f, true, {-1.5f, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::CircleCast(c.origin, c.radius, {0, 0}, 0);
        ASSERT_EQ(bool(hit), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.distance, 0);
        // Nothing moved, so the circle's centre is exactly where it was asked for, even when it
        // overlaps a shape.
        EXPECT_VEC_NEAR(hit.centroid, c.origin.x, c.origin.y, 0);
        EXPECT_VEC_NEAR(hit.point, c.point.x, c.point.y, 1e-4f);
        EXPECT_VEC_NEAR(hit.normal, c.normal.x, c.normal.y, 1e-3f);
        // The preview reflects its path about this normal.
        EXPECT_VEC_NEAR(Vec2::Reflect({1, 0}, hit.normal), 1 - 2 * c.normal.x * c.normal.x,
                        -2 * c.normal.x * c.normal.y, 1e-3f);
    }
}

TEST_F(PhysicsTest, CircleCastSweepsToTheFirstTouch) {
    Box("Box", {1.5f, 0}, {1, 1});
    Circle("Ball", {0, 3}, 0.5f);
    // The path at y = 0.6 runs 0.1 above the corner, so the centre is sqrt(0.0525), about 0.229,
    // before it at the touch: x is about 0.771 and the distance about 2.771. The normal runs from
    // corner to centre, divided by the radius.
    const float corner = 1 - std::sqrt(0.25f * 0.25f - 0.1f * 0.1f);  // centre x when touching (1, 0.5)
    struct Case {
        const char* name;
        Vec2 origin, direction;
        float distance;
        bool hits;
        float hitDistance;
        Vec2 point, normal;
    };
    const Case cases[] = {
        {"onto the left face", {-2, 0}, {1, 0}, 10, true, 2.75f, {1, 0}, {-1, 0}},
        {"onto the corner",
         {-2, 0.6f},
         {1, 0},
         10,
         true,
         corner + 2,
         {1, 0.5f},
         {(corner - 1) / 0.25f, 0.1f / 0.25f}},
        {"passing above", {-2, 0.8f}, {1, 0}, 10, false, 0, {}, {}},
        {"stopping short", {-2, 0}, {1, 0}, 2.7f, false, 0, {}, {}},
        {"onto a circle, unlimited", {0, 0}, {0, 3}, Physics2D::kInfinity, true, 2.25f, {0, 2.5f}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::CircleCast(c.origin, 0.25f, c.direction, c.distance);
        ASSERT_EQ(bool(hit), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
        // The direction may have any length, as (0, 3) does, so it is made a unit vector before
        // being scaled by the distance to find where the centre stopped.
        Vec2 dir = c.direction.normalized();
        EXPECT_VEC_NEAR(hit.centroid, c.origin.x + dir.x * c.hitDistance, c.origin.y + dir.y * c.hitDistance,
                        1e-4f);
        EXPECT_VEC_NEAR(hit.point, c.point.x, c.point.y, 1e-4f);
        EXPECT_VEC_NEAR(hit.normal, c.normal.x, c.normal.y, 1e-4f);
    }
}

// A long cast's bounds hold the whole field, and only shapes whose bounds lie within the radius of the path
// are swept: shapes grazed by the circle, at a face, a corner or a round edge, must still be met, and
// those just clear of it still missed.
TEST_F(PhysicsTest, LongCircleCastsMeetWhatTheyGrazeAndMissWhatTheyClear) {
    // The cases sit eps to either side of the exact reach. For the circle beside a level path that
    // is 0.5 + 0.25 = 0.75, so a centre 0.748 away is met and one 0.752 away is missed.
    const float r = 0.25f, eps = 0.002f, root2 = std::sqrt(2.f);
    // The vector across is perpendicular to the diagonal, so a shape placed along it has just that
    // distance from the path. A unit box there points a corner at the path, and its reach is half
    // its diagonal, about 0.707, plus the radius.
    const Vec2 diagonal = Vec2{1, 1}.normalized(), across = Vec2{-1, 1}.normalized();
    struct Case {
        const char* name;
        bool circle;
        Vec2 origin, direction;
        Vec2 at;  // the shape's centre; the path runs through (0, 0)
        bool hits;
    };
    const Case cases[] = {
        {"circle beside a level path, within reach", true, {-40, 0}, {1, 0}, {0, 0.5f + r - eps}, true},
        {"circle beside a level path, out of reach", true, {-40, 0}, {1, 0}, {0, 0.5f + r + eps}, false},
        {"box face beside a level path, within reach", false, {-40, 0}, {1, 0}, {0, -(0.5f + r - eps)}, true},
        {"box face beside a level path, out of reach",
         false,
         {-40, 0},
         {1, 0},
         {0, -(0.5f + r + eps)},
         false},
        {"box corner beside a diagonal path, within reach",
         false,
         {-40, -40},
         diagonal,
         across * (0.5f * root2 + r - eps),
         true},
        {"box corner beside a diagonal path, out of reach",
         false,
         {-40, -40},
         diagonal,
         across * (0.5f * root2 + r + eps),
         false},
        {"circle beside a diagonal path, within reach",
         true,
         {-40, -40},
         diagonal,
         across * (0.5f + r - eps),
         true},
        {"far along an unlimited cast", true, {-40, -40}, diagonal, {300, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* target = c.circle ? Circle("Target", c.at, 0.5f) : Box("Target", c.at, {1, 1});
        RaycastHit2D hit = Physics2D::CircleCast(c.origin, r, c.direction, Physics2D::kInfinity);
        // An expectation that fails here does not leave the loop, so the target is still destroyed
        // below; that is why the hit is tested again before its transform is read. A target left
        // behind would lie in the way of later casts.
        EXPECT_EQ(bool(hit), c.hits);
        if (c.hits && hit) {
            EXPECT_EQ(hit.transform, &target->transform());
        }
        world->DestroyImmediate(target);
    }
}

// A shape whose bounds lie across the start of a path may be touched only far along it: the nearer
// touch of a shape met further along still wins.
TEST_F(PhysicsTest, CircleCastPrefersANearerTouchFoundFurtherAlongThePath) {
    eng::GameObject* slope = Box("Slope", {-5, 1}, {std::sqrt(104.f), 0.1f});
    slope->transform().SetEulerAngles({0, 0, -std::atan2(2.f, 10.f) * eng::mathf::Rad2Deg});
    eng::GameObject* post = Circle("Post", {-5, 0.3f}, 0.1f);
    RaycastHit2D hit = Physics2D::CircleCast({-10, 0}, 0.25f, {1, 0}, Physics2D::kInfinity);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.transform, &post->transform());
    // The post's centre is 0.3 above the path and the radii add up to 0.35, so the circle stops
    // sqrt(0.0325), about 0.18, before x = -5, after about 4.82.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.35f * 0.35f - 0.3f * 0.3f), 1e-4f);
    // With the post gone the slope is what the circle meets, near its low end.
    world->DestroyImmediate(post);
    hit = Physics2D::CircleCast({-10, 0}, 0.25f, {1, 0}, Physics2D::kInfinity);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.transform, &slope->transform());
    // The circle touches the slope when its centre is 0.25 + 0.05 = 0.3 from the slope's middle
    // line, near x = -1.53, which is about 8.47 along the path.
    EXPECT_GT(hit.distance, 8);
}

// A batch brings the shapes up to date at its first query and not again until it ends.
TEST_F(PhysicsTest, AQueryBatchSyncsAtItsFirstQueryAndStopsWithItsEnd) {
    eng::GameObject* box = Box("Box", {0, 0}, {1, 1});
    // This query builds the box at its first place, so the one inside the batch has a real move to
    // catch up with.
    ASSERT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    box->transform().SetPosition({3, 0, 0});
    {
        Physics2D::QueryBatch outer;
        EXPECT_NE(Physics2D::OverlapPoint({3, 0}), nullptr);
        // A collider switched on during the batch is built for the next query.
        Box("Late", {-3, 0}, {1, 1});
        EXPECT_NE(Physics2D::OverlapPoint({-3, 0}), nullptr);
        box->transform().SetPosition({6, 0, 0});
        {
            Physics2D::QueryBatch inner;
            // The box was moved to x = 6 just before, yet the ray still meets it at 3: a nested
            // batch's first query does not sync again when the outer batch already has.
            EXPECT_NE(Physics2D::Raycast({3, -5}, {0, 1}).collider, nullptr);
        }
        // The inner batch's end is not the outer's.
        EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
    }
    EXPECT_NE(Physics2D::OverlapPoint({6, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);

    // Within a batch the layers that hold shapes are known once; each still finds its own shapes, and
    // a shape switched on meanwhile is found on its layer.
    Box("Layered", {0, 5}, {1, 1})->layer = 5;
    {
        Physics2D::QueryBatch batch;
        EXPECT_NE(Physics2D::OverlapPoint({0, 5}, 1 << 5), nullptr);
        // This probe finds layer 7 empty. The circle put on that layer further down must be met
        // all the same, so the empty answer may not be kept for the rest of the batch.
        EXPECT_EQ(Physics2D::OverlapPoint({0, 5}, 1 << 7), nullptr);
        EXPECT_NE(Physics2D::Raycast({0, -5}, {0, 1}, Physics2D::kInfinity, 1 << 5).collider, nullptr);
        eng::GameObject* late = world->CreateObject("LateLayer");
        late->layer = 7;
        late->transform().SetPosition({0, 8, 0});
        late->AddComponent<eng::CircleCollider2D>();
        EXPECT_NE(Physics2D::CircleCast({0, -5}, 0.1f, {0, 1}, Physics2D::kInfinity, 1 << 7).collider,
                  nullptr);
        EXPECT_NE(Physics2D::OverlapPoint({0, 5}, 1 << 5), nullptr);
    }

    // A step between queries syncs what moved, batch or not.
    Physics2D::QueryBatch batch;
    // This uses up the batch's one sync. Without the step below, the move to x = 9 would go
    // unseen, as the move to 6 did above.
    ASSERT_NE(Physics2D::OverlapPoint({6, 0}), nullptr);
    box->transform().SetPosition({9, 0, 0});
    Steps(1);
    EXPECT_NE(Physics2D::OverlapPoint({9, 0}), nullptr);
}

// No step runs in this test: each query has to pick up by itself the position, scale, offset and
// switches set since the one before.
TEST_F(PhysicsTest, QueriesFollowTransformsAndSwitchesWithoutAStep) {
    eng::GameObject* box = Box("Box", {0, 0}, {1, 1});
    box->transform().SetPosition({3, 0, 0});
    RaycastHit2D hit = Physics2D::Raycast({3, -5}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_VEC_NEAR(hit.point, 3, -0.5f, 1e-4f);

    // The object's scale applies to the collider's size and offset.
    box->transform().SetLocalScale({4, 1, 1});
    box->GetComponent<eng::BoxCollider2D>()->offset = {0.25f, 0};
    // Scaled by 4, the box is 4 wide and its offset of 0.25 becomes 1, so its centre is at 3 + 1 =
    // 4 and it spans 2 to 6. With the offset left unscaled it would span 1.25 to 5.25, failing at
    // both 5.9 and 1.9.
    EXPECT_NE(Physics2D::OverlapPoint({5.9f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({6.1f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 0}), nullptr);

    box->GetComponent<eng::BoxCollider2D>()->SetEnabled(false);
    // The ray at x = 3 crosses the box's span of 2 to 6, so a miss can only come from the collider
    // or its object being switched off.
    EXPECT_FALSE(Physics2D::Raycast({3, -5}, {0, 1}));
    box->GetComponent<eng::BoxCollider2D>()->SetEnabled(true);
    EXPECT_TRUE(Physics2D::Raycast({3, -5}, {0, 1}));
    box->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({3, -5}, {0, 1}));
}

// What the sync before a query passes over must be what cannot have moved: moves made above the object,
// and a change of parent that keeps the local pose, are all met.
TEST_F(PhysicsTest, QueriesFollowMovesMadeAboveTheObject) {
    eng::GameObject* left = world->CreateObject("Left");
    // This leaves the holder where the probes below expect it, but it also counts as a set, which
    // matters for the equal counts further down.
    left->transform().SetPosition({0, 0, 0});
    eng::GameObject* right = world->CreateObject("Right");
    right->transform().SetPosition({10, 0, 0});
    eng::GameObject* box = world->CreateObject("Box", &left->transform());
    box->AddComponent<eng::BoxCollider2D>();
    eng::GameObject* ball = world->CreateObject("Ball", &left->transform());
    ball->transform().SetLocalPosition({0, 5, 0});
    // The ball has a body of its own and the box has none, so both kinds of collider are checked
    // under a moving parent.
    ball->AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
    ball->AddComponent<eng::CircleCollider2D>()->radius = 0.5f;
    ASSERT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    ASSERT_NE(Physics2D::OverlapPoint({0, 5}), nullptr);

    left->transform().SetPosition({3, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({3, 5}), nullptr);

    // Both holders were set as often, so only the change of parent itself tells that the pose moved.
    left->transform().SetPosition({0, 0, 0});
    right->transform().SetPosition({10, 0, 0});
    // The repeat changes no position; it brings the sets of this holder to three, the same as the
    // other's (0, then 3, then 0 again).
    right->transform().SetPosition({10, 0, 0});
    // This query syncs with both holders at equal counts, so the new parent is the only thing
    // changed before the next one.
    ASSERT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    box->transform().SetParent(&right->transform(), false);
    ball->transform().SetParent(&right->transform(), false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({10, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({10, 5}), nullptr);

    // A holder's scale reaches the shapes below it.
    right->transform().SetLocalScale({4, 1, 1});
    // The box is now 4 wide about x = 10 and spans 8 to 12, though its own local scale was never
    // touched.
    EXPECT_NE(Physics2D::OverlapPoint({11.9f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({12.1f, 0}), nullptr);
}

}  // namespace
}  // namespace phystest
