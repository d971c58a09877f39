// Pickups under real marbles: the bomb doubler's extra marbles and the turn that waits for them, extra
// marbles for later shots, the speed booster's kick that the marble keeps.
#include <cmath>

#include "field/pickups.h"
#include "field/velocity_grenade.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Sends marbles through pickups and checks how many fly, when the turn closes and how fast they
// go. Open adds a tough brick away from the line of fire so the level cannot end early.
// ShootUpAndWatch plays one whole turn and collects the marbles that took part, while other tests
// call the trigger handlers directly to fix the exact order of events. The counters in play() link
// the two: a pickup changes them, and they decide the size of the next volley or when the turn is
// over.
class Pickups : public PlayTest {
  protected:
    void Open(std::vector<ps::CubeInfo> wave) {
        wave.push_back(BrickAt("GreenSquare", {-2.8f, 5.5f}));  // keeps the wave open
        WriteWave(1, wave);
        LevelSetup setup;
        setup.minHits = setup.maxHits = 9;
        OpenLevel(setup);
        StartPlay();
    }
    eng::Vec2 Up() {
        eng::Vec3 a = aimer().transform().position();
        return {a.x + 0.02f, a.y + 3.f};
    }
    bool TurnOver() { return play().marbleState == MarbleState::idle; }
    // Fires straight up and steps until the turn closes, noting every marble that took part.
    // Every marble that took part (a removed marble's memory may serve a later one, so refs, not pointers).
    std::vector<eng::Ref<eng::GameObject>> marbles;
    // Adds a marble once, though the caller offers the same ones on each frame. Destroyed entries
    // read as null and so match no live marble.
    void Note(eng::GameObject* m) {
        for (const auto& r : marbles)
            if (r.get() == m) return;
        marbles.push_back(m);
    }
    void ShootUpAndWatch() {
        ShootAt(Up());
        // Inactive marbles are searched too, so those still waiting to launch are noted. The
        // predicate records before it tests for the end, and 3000 frames bound the wait.
        ASSERT_TRUE(StepUntil(
            [&] {
                for (VelocityGrenade* m : world().FindObjectsOfType<VelocityGrenade>(true))
                    Note(m->gameObject());
                return TurnOver();
            },
            3000));
    }
};

TEST_F(Pickups, AThreeMarbleShotThroughABombDoublerSendsThreeMoreAndTheTurnWaitsForAllSix) {
    Open({Cube("BombDoubler", "Pickup", {0.f, 0.f})});
    int moves = play().movesNum;
    ShootUpAndWatch();
    // Three marbles of the shot plus three sent by the doubler.
    EXPECT_EQ(marbles.size(), 6u);
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 0);  // every one landed before the close
    EXPECT_EQ(play().movesNum, moves - 1);
    EXPECT_EQ(play().marblesPendingLaunch, 0);
    // Two more seconds let the doubler remove itself. The checks after this make sure that nothing
    // reopens the turn or charges a second move.
    Step(120);
    EXPECT_EQ(world().CountObjectsOfType<BombDoubler>(true), 0);
    EXPECT_TRUE(TurnOver());
    EXPECT_EQ(play().movesNum, moves - 1);
}

TEST_F(Pickups, ADoublingCompletedByAnotherObjectSendsNothingAndAddsNoLanding) {
    Open({Cube("BombDoubler", "Pickup", {2.f, 2.f})});
    BombDoubler* doubler = world().FindObjectOfType<BombDoubler>();
    // The three counters are set as if a volley of three had already passed through, so the next
    // exit completes the doubling.
    play().projectedMarbleCount = 3;
    play().currentMarbleHitCount = 3;
    doubler->localMarbleCount = 3;
    eng::GameObject* coin = world().Instantiate("Prefabs/Coin1", {2, 2, 0}, {});
    // The leaving object is a coin, not a marble, so the doubling starts with nothing to copy. The
    // hit count stays 3 and the turn does not wait for marbles that will never come.
    doubler->OnTriggerExit2D(*coin->GetComponent<eng::BoxCollider2D>());
    EXPECT_TRUE(doubler->doubling);
    EXPECT_EQ(play().currentMarbleHitCount, 3);
    EXPECT_EQ(play().marblesPendingLaunch, 0);
    Step(300);  // three empty passes of a second, then removed 1.1 s later
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 0);
    EXPECT_EQ(world().CountObjectsOfType<BombDoubler>(true), 0);
}

TEST_F(Pickups, MarblesGoingDownOrOfPowerUpsAreNotCounted) {
    Open({Cube("BombDoubler", "Pickup", {2.f, 2.f})});
    BombDoubler* doubler = world().FindObjectOfType<BombDoubler>();
    // Spawns the marble away from the pickup and calls the handler by hand, so the count depends
    // on its kind and velocity and not on a real contact. It is destroyed afterwards so that it
    // cannot touch the pickup later.
    auto enter = [&](const char* prefab, eng::Vec2 v) {
        eng::GameObject* m = world().Instantiate(std::string("Prefabs/") + prefab, {3.5f, -3, 0}, {});
        m->GetComponent<eng::Rigidbody2D>()->SetVelocity(v);
        Step();  // the velocity reaches the body
        doubler->OnTriggerEnter2D(*m->GetComponent<eng::CircleCollider2D>());
        world().Destroy(m);
    };
    enter("MarbleRed", {0, -5});
    enter("MarbleRainbow", {0, 5});
    enter("MarbleBomb", {0, 5});
    EXPECT_EQ(doubler->localMarbleCount, 0);
    // A small upward part is enough: with (1, 0.5) the marble moves mostly sideways and still
    // counts.
    enter("MarbleRed", {1, 0.5f});
    EXPECT_EQ(doubler->localMarbleCount, 1);
}

TEST_F(Pickups, TwoExtraMarblePickupsInOneShotMakeTheNextShotFiveMarbles) {
    Open({Cube("ExtraMarble", "Pickup", {0.f, -1.f}), Cube("ExtraMarble", "Pickup", {0.05f, 1.5f})});
    ShootUpAndWatch();
    EXPECT_EQ(marbles.size(), 3u);
    // The pickups do not change the shot that takes them. Its end adds both to the volley, 3 + 2 =
    // 5, and clears marblesToIncrease so they are not added again.
    EXPECT_EQ(play().projectedMarbleCount, 5);
    EXPECT_EQ(play().marblesToIncrease, 0);
    // Without this the marbles of the first shot would stay in the list and the count would be 8.
    marbles.clear();
    ShootUpAndWatch();
    EXPECT_EQ(marbles.size(), 5u);
}

TEST_F(Pickups, AnExtraMarblePickupIsTakenOnceHoweverManyMarblesEnterTogether) {
    Open({Cube("ExtraMarble", "Pickup", {2.f, 2.f})});
    ExtraMarbleScript* pickup = world().FindObjectOfType<ExtraMarbleScript>();
    eng::GameObject* a = world().Instantiate("Prefabs/MarbleRed", {3.5f, -3, 0}, {});
    eng::GameObject* b = world().Instantiate("Prefabs/MarbleBlue", {3.5f, -3, 0}, {});
    // Both calls come without a step between them, as when two marbles enter in the same frame.
    // The pickup still exists for the second call and has to refuse it by itself.
    pickup->OnTriggerEnter2D(*a->GetComponent<eng::CircleCollider2D>());
    pickup->OnTriggerEnter2D(*b->GetComponent<eng::CircleCollider2D>());
    EXPECT_EQ(play().marblesToIncrease, 1);
    EXPECT_EQ(log().Count("projected marbles : 3"), 1);
}

TEST_F(Pickups, ABoostedMarbleKeepsItsSpeedAndASecondBoostDoesNotCompound) {
    Open({Cube("SpeedBooster", "Pickup", {0.f, -2.f}), Cube("SpeedBooster", "Pickup", {0.03f, 0.5f})});
    // With a single marble, the search below can find no other and the measured speed belongs to
    // the boosted one.
    play().projectedMarbleCount = 1;
    ShootAt(Up());
    VelocityGrenade* marble = nullptr;
    ASSERT_TRUE(
        StepUntil([&] { return (marble = world().FindObjectOfType<VelocityGrenade>()) != nullptr; }, 60));
    eng::Ref<eng::GameObject> m = marble->gameObject();
    auto speed = [&] { return m->GetComponent<eng::Rigidbody2D>()->velocity().magnitude(); };
    Step(2);
    // The base speed is taken two frames after launch, before the marble reaches the first
    // booster, and the limits below are multiples of it.
    float launch = speed();
    ASSERT_GT(launch, 1.f);
    float fastest = 0;
    int framesFast = 0;
    for (int i = 0; i < 40 && m; ++i) {
        Step();
        // The step may have removed the marble, and speed() would then read through an empty
        // reference.
        if (!m) break;
        fastest = std::max(fastest, speed());
        if (speed() > 4 * launch) ++framesFast;
        int trails = 0;
        for (eng::Transform* child : m->transform().children())
            if (child->gameObject()->name == "BallSpeedTrail(Clone)") ++trails;
        EXPECT_LE(trails, 1);  // one trail, however often it is boosted
    }
    // The top speed stays at kMaxBoost times the launch speed after two boosters; compounding
    // would multiply it a second time.
    EXPECT_NEAR(fastest, VelocityGrenade::kMaxBoost * launch, 0.05f * launch);
    EXPECT_GE(framesFast, 3);  // held, not undone at the next step
}

}  // namespace
}  // namespace ps::test
