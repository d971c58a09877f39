// Bodies under the physics step: fast marbles against thin walls, elastic bounces, impulses, and the
// exchange of poses between transforms and Box2D.
#include <cmath>

#include "physics_fixture.h"

namespace phystest {
namespace {

using eng::CollisionDetectionMode2D;
using eng::RigidbodyType2D;
using eng::Vec2;

TEST_F(PhysicsTest, AMarbleAtTwelveDoesNotTunnelThroughAThinWall) {
    struct Case {
        const char* name;
        bool wallHasBody;
        RigidbodyType2D wallType;
        CollisionDetectionMode2D marble;
        bool passes;
    };
    // A step moves the marble 0.24, more than the wall and marble together: without a sweep it would
    // jump from in front of the wall to behind it. Box2D sweeps against static and kinematic bodies
    // anyway; against a moving (dynamic) one only a Continuous marble is swept.
    const Case cases[] = {
        {"static wall", false, RigidbodyType2D::Static, CollisionDetectionMode2D::Continuous, false},
        {"static wall, discrete marble", false, RigidbodyType2D::Static, CollisionDetectionMode2D::Discrete,
         false},
        {"kinematic wall", true, RigidbodyType2D::Kinematic, CollisionDetectionMode2D::Continuous, false},
        {"dynamic wall", true, RigidbodyType2D::Dynamic, CollisionDetectionMode2D::Continuous, false},
        {"dynamic wall, discrete marble", true, RigidbodyType2D::Dynamic, CollisionDetectionMode2D::Discrete,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* wall = world->CreateObject("Wall");
        wall->transform().SetPosition({1, 0, 0});
        if (c.wallHasBody) {
            auto* rb = wall->AddComponent<eng::Rigidbody2D>();
            rb->bodyType = c.wallType;
            rb->mass = 1000;
            rb->gravityScale = 0;
            rb->freezeRotation = true;
        }
        wall->AddComponent<eng::BoxCollider2D>()->size = {0.1f, 2};
        eng::GameObject* marble = Ball("Marble", {0.16f, 0}, 0.02f, {12, 0}, 1);
        auto* rb = marble->GetComponent<eng::Rigidbody2D>();
        rb->collisionDetection = c.marble;
        Steps(20);
        float x = marble->transform().position().x;
        if (c.passes) {
            EXPECT_GT(x, 1.07f);
        } else {
            EXPECT_LT(x, 0.93f);
            EXPECT_LT(rb->velocity().x, 0) << "bounced back";
        }
        world->DestroyImmediate(wall);
        world->DestroyImmediate(marble);
    }
}

TEST_F(PhysicsTest, ABounceWithBouncinessOneKeepsTheSpeed) {
    Box("Wall", {3, 0}, {0.2f, 4});
    for (float speed : {12.f, 3.f, 0.5f}) {
        SCOPED_TRACE(speed);
        eng::GameObject* marble = Ball("Marble", {0, 0}, 0.1f, {speed, 0}, 1);
        auto* rb = marble->GetComponent<eng::Rigidbody2D>();
        ASSERT_TRUE(StepUntil([&] { return rb->velocity().x < 0; }, 1000));
        Steps(5);
        EXPECT_NEAR(rb->velocity().x, -speed, speed * 0.01f);
        EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
        world->DestroyImmediate(marble);
    }
}

TEST_F(PhysicsTest, ImpulsesAndForcesChangeVelocityByMass) {
    physics.SetGravity({0, -9.81f});
    // Made and pushed in the same frame, before its body exists, as a volley is launched.
    eng::GameObject* marble = Ball("Marble", {0, 0}, 0.1f, {});
    auto* rb = marble->GetComponent<eng::Rigidbody2D>();
    rb->mass = 2;
    rb->gravityScale = 0;
    rb->AddForce({24, 0}, eng::ForceMode2D::Impulse);
    EXPECT_VEC_NEAR(rb->velocity(), 12, 0, 1e-5f);
    Steps(1);
    EXPECT_VEC_NEAR(rb->velocity(), 12, 0, 1e-4f);
    EXPECT_VEC_NEAR(marble->transform().position().xy(), 0.24f, 0, 1e-4f);
    rb->AddForce({24, 0}, eng::ForceMode2D::Impulse);
    EXPECT_VEC_NEAR(rb->velocity(), 24, 0, 1e-4f);

    // A force acts for one step: dv = F dt / m.
    rb->AddForce({0, 10});
    Steps(1);
    EXPECT_VEC_NEAR(rb->velocity(), 24, 0.1f, 1e-4f);
    Steps(1);
    EXPECT_VEC_NEAR(rb->velocity(), 24, 0.1f, 1e-4f);

    rb->SetGravityScale(1);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, 0.1f - 9.81f * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, AHiddenMarbleShownAndPushedInOneFrameFlies) {
    eng::GameObject* marble = world->CreateObject("Marble");
    marble->SetActive(false);
    marble->AddComponent<eng::Rigidbody2D>();
    marble->AddComponent<eng::CircleCollider2D>()->radius = 0.1f;
    int bodies = physics.bodyCount();
    Steps(2);
    EXPECT_EQ(physics.bodyCount(), bodies) << "no body while hidden";

    marble->SetActive(true);
    auto* rb = marble->GetComponent<eng::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->AddForce({10, 0}, eng::ForceMode2D::Impulse);
    Steps(10);
    EXPECT_VEC_NEAR(marble->transform().position().xy(), 2, 0, 1e-4f);
    EXPECT_EQ(physics.bodyCount(), bodies + 1);
}

TEST_F(PhysicsTest, PosesTravelBetweenTransformsAndBodies) {
    physics.SetGravity({0, -10});
    eng::GameObject* falling = Ball("Falling", {0, 10}, 0.1f, {});
    auto* rb = falling->GetComponent<eng::Rigidbody2D>();
    Steps(10);
    float y = falling->transform().position().y;
    EXPECT_LT(y, 9.9f);
    EXPECT_EQ(rb->position().y, y);

    // Moved by code: the body jumps and keeps its velocity.
    Vec2 v = rb->velocity();
    falling->transform().SetPosition({5, 5, 3});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 5, 1e-5f);
    EXPECT_NEAR(rb->position().y, 5 + (v.y - 0.2f) * 0.02f, 1e-4f);
    EXPECT_EQ(falling->transform().position().z, 3) << "depth is the transform's own";

    // Turning is written back as a rotation about the screen axis.
    eng::GameObject* spinner = Ball("Spinner", {-5, 0}, 0.1f, {});
    auto* spin = spinner->GetComponent<eng::Rigidbody2D>();
    spin->gravityScale = 0;
    spin->angularDrag = 0;
    spin->SetAngularVelocity(90);
    Steps(50);
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 90, 0.01f);
    EXPECT_NEAR(spin->rotation(), 90, 0.01f);

    // A kinematic body keeps its velocity, ignores gravity and pushes what it meets.
    eng::GameObject* pusher = Crate("Pusher", {-3, -5}, {1, 1});
    auto* kin = pusher->GetComponent<eng::Rigidbody2D>();
    kin->SetIsKinematic(true);
    kin->SetVelocity({2, 0});
    eng::GameObject* pushed = Crate("Pushed", {-1.5f, -5}, {1, 1});
    pushed->GetComponent<eng::Rigidbody2D>()->gravityScale = 0;
    Steps(50);
    EXPECT_VEC_NEAR(pusher->transform().position().xy(), -1, -5, 1e-3f);
    EXPECT_GT(pushed->transform().position().x, -0.1f);

    // A static collider moved by code is met where it now is.
    eng::GameObject* shelf = Box("Shelf", {20, 0}, {4, 0.5f});
    Steps(1);
    shelf->transform().SetPosition({10, 0, 0});
    eng::GameObject* dropped = Ball("Dropped", {10, 2}, 0.25f, {});
    Steps(100);
    EXPECT_NEAR(dropped->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheParentsBody) {
    physics.SetGravity({0, -10});
    Box("Floor", {0, -0.5f}, {20, 1});
    eng::GameObject* cart = world->CreateObject("Cart");
    cart->transform().SetPosition({0, 3, 0});
    auto* rb = cart->AddComponent<eng::Rigidbody2D>();
    rb->freezeRotation = true;
    eng::GameObject* wheel = world->CreateObject("Wheel", &cart->transform());
    wheel->transform().SetLocalPosition({2, -1, 0});
    wheel->AddComponent<eng::CircleCollider2D>()->radius = 0.5f;
    Steps(100);
    // The wheel rests on the floor, carrying the cart's object at its offset.
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.02f);
    EXPECT_EQ(wheel->GetComponent<eng::CircleCollider2D>()->attachedRigidbody(), rb);
    EXPECT_TRUE(eng::Physics2D::Raycast({2, 5}, {0, -1}).transform == &wheel->transform());

    // The body's mass is the rigidbody's, not the shapes' area.
    rb->SetMass(4);
    rb->gravityScale = 0;
    rb->SetVelocity({});
    rb->AddForce({8, 0}, eng::ForceMode2D::Impulse);
    EXPECT_VEC_NEAR(rb->velocity(), 2, 0, 1e-4f);
}

}  // namespace
}  // namespace phystest
