// Steps in which a continuous-collision body travels far are split into sub-steps: the frame still
// covers its whole time, contacts are still heard once each, and nothing tunnels.
#include "physics_fixture.h"
#include "platform/physics/brick_field.h"
#include "platform/physics/rigidbody2d.h"

namespace phystest {
namespace {

eng::GameObject* Bullet(eng::GameObject* ball) {
    ball->GetComponent<eng::Rigidbody2D>()->collisionDetection = eng::CollisionDetectionMode2D::Continuous;
    return ball;
}

TEST_F(PhysicsTest, AFastStepIsSplitAndStillCoversTheWholeFrame) {
    struct Case {
        float speed;
        int subSteps;  // with the default 0.6 units a step, at most 4
    };
    for (Case c : {Case{10, 1}, Case{29, 1}, Case{40, 2}, Case{100, 4}, Case{250, 4}}) {
        SCOPED_TRACE(c.speed);
        eng::GameObject* ball = Bullet(Ball("Ball", {0, 0}, 0.1f, {c.speed, 0}));
        // A body moved by MovePosition reaches its target in the same frame, however it is split.
        eng::GameObject* lift = world->CreateObject("Lift");
        lift->transform().SetPosition({0, -5, 0});
        auto* rb = lift->AddComponent<eng::Rigidbody2D>();
        rb->bodyType = eng::RigidbodyType2D::Kinematic;
        lift->AddComponent<eng::BoxCollider2D>()->size = {1, 0.2f};
        Steps(1);
        rb->MovePosition({1, -5});
        Steps(1);
        EXPECT_EQ(physics.lastSubSteps(), c.subSteps);
        EXPECT_NEAR(ball->transform().position().x, c.speed * 0.04f, c.speed * 1e-5f);
        EXPECT_VEC_NEAR(lift->transform().position().xy(), 1, -5, 1e-5f);
        world->DestroyImmediate(ball);
        world->DestroyImmediate(lift);
    }
}

TEST_F(PhysicsTest, AFastMarbleBouncesOffAWallWithinOneFrameAndIsToldOnce) {
    // 100 units a second: the wall is 0.5 away, so the marble meets it and leaves it within one frame.
    eng::GameObject* ball = Bullet(Ball("Ball", {0, 0}, 0.1f, {100, 0}, 1));
    ball->GetComponent<eng::Rigidbody2D>()->gravityScale = 0;
    Box("Wall", {0.7f, 0}, {0.2f, 4});
    Watch(ball);
    Steps(1);
    EXPECT_GT(physics.lastSubSteps(), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Ball enter Wall", "Ball exit Wall"}));
    EXPECT_LT(ball->GetComponent<eng::Rigidbody2D>()->velocity().x, -99);
    EXPECT_LT(ball->transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, MarblesFiveTimesAsFastStayInsideTheWalledField) {
    // In whole steps some of these marbles leave the field within 500 frames: a contact gets at most 8
    // impact sub-steps a step in Box2D, and past that a marble passes through.
    const int marbleLayer = 8;
    physics.IgnoreLayerCollision(marbleLayer, marbleLayer);
    auto marbles = eng::BuildBrickField(*world, eng::MakeBrickField(60),
                                        [&](eng::GameObject& o) { o.layer = marbleLayer; });
    int split = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        split += physics.lastSubSteps() > 1 ? 1 : 0;
    }
    EXPECT_EQ(split, 500);
    for (eng::GameObject* m : marbles) {
        eng::Vec3 p = m->transform().position();
        EXPECT_LT(std::fabs(p.x), 3.5f);
        EXPECT_LT(std::fabs(p.y), 5.5f);
    }
}

}  // namespace
}  // namespace phystest
