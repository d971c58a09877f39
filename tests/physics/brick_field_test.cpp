// The benchmark scene as a test: the engine's layer must not change what Box2D computes, and fast
// marbles must stay inside the field.
#include <box2d/box2d.h>

#include "physics_fixture.h"
#include "platform/physics/brick_field.h"

namespace phystest {
namespace {

class HitCounter : public eng::Component {
  public:
    static inline int hits = 0;
    void OnCollisionEnter2D(const eng::Collision2D&) override { ++hits; }
};

TEST_F(PhysicsTest, TheEngineSimulatesTheBrickFieldExactlyAsBareBox2D) {
    eng::BrickField field = eng::MakeBrickField();
    physics.SetGravity({0, -9.81f});
    // Marbles that meet gain speed until the room would split its steps, which bare Box2D does not.
    physics.maxSubSteps = 1;
    HitCounter::hits = 0;
    auto marbles =
        eng::BuildBrickField(*world, field, [](eng::GameObject& o) { o.AddComponent<HitCounter>(); });
    std::vector<b2Body*> bare;
    auto reference = eng::BuildBareBrickField(field, &bare);
    ASSERT_EQ(marbles.size(), 50u);
    ASSERT_EQ(bare.size(), 50u);
    for (int step = 0; step < 500; ++step) {
        world->Step(0.02f);
        reference->Step(0.02f, 8, 3);
    }
    EXPECT_EQ(physics.bodyCount(), reference->GetBodyCount());
    for (std::size_t i = 0; i < marbles.size(); ++i) {
        SCOPED_TRACE(i);
        eng::Vec3 p = marbles[i]->transform().position();
        EXPECT_EQ(p.x, bare[i]->GetPosition().x);
        EXPECT_EQ(p.y, bare[i]->GetPosition().y);
    }
    EXPECT_GT(HitCounter::hits, 100) << "the marbles were bouncing";
}

TEST_F(PhysicsTest, FastMarblesStayInsideTheWalledField) {
    // Box2D gains energy when bouncy marbles meet each other, so they are checked both ways: meeting
    // each other (faster and faster), and on a layer that ignores itself (speed kept).
    for (bool meet : {true, false}) {
        SCOPED_TRACE(meet ? "marbles meet" : "marbles pass through each other");
        const int marbleLayer = 8;
        physics.IgnoreLayerCollision(marbleLayer, marbleLayer, !meet);
        auto marbles = eng::BuildBrickField(*world, eng::MakeBrickField(12),
                                            [&](eng::GameObject& o) { o.layer = marbleLayer; });
        Steps(1000);
        float energy = 0;
        for (eng::GameObject* m : marbles) {
            eng::Vec3 p = m->transform().position();
            EXPECT_LT(std::fabs(p.x), 3.5f);
            EXPECT_LT(std::fabs(p.y), 5.5f);
            energy += m->GetComponent<eng::Rigidbody2D>()->velocity().sqrMagnitude();
        }
        if (!meet) {
            EXPECT_NEAR(energy / (50 * 144), 1, 0.05f);
        }
        for (eng::GameObject* root : std::vector<eng::GameObject*>(world->roots()))
            world->DestroyImmediate(root);
    }
}

TEST_F(PhysicsTest, LayersToldToIgnoreEachOtherDoNotCollide) {
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));
    physics.IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
    eng::GameObject* ghost = Ball("Ghost", {-1, 0}, 0.2f, {2, 0});
    ghost->layer = 8;
    Box("Screen", {0, 0}, {0.2f, 2})->layer = 9;
    Box("Wall", {2, 0}, {0.2f, 2});
    Watch(ghost);
    ASSERT_TRUE(StepUntil([&] { return !Log().empty(); }));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Ghost enter Wall"}));
    // Queries still see the ignored layer.
    EXPECT_EQ(eng::Physics2D::Raycast({-3, 0}, {1, 0}).transform->gameObject()->name, "Screen");

    // Meeting again: a pair that overlaps now starts touching in the next step.
    physics.IgnoreLayerCollision(8, 9, false);
    ghost->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Sorted(Log()),
              (std::vector<std::string>{"Ghost enter Screen", "Ghost enter Wall", "Ghost exit Wall"}));
}

}  // namespace
}  // namespace phystest
