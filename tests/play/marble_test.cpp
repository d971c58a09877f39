// The colour wheel, the volley and its launch, ammunition, and coins collected in flight.
#include <cmath>

#include "field/velocity_grenade.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "play/game_manager.h"
#include "play/grenade_pooler.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Drives the wheel, the volley and a separate launcher with simulated presses, and watches the
// marbles in the world frame by frame. Open sets up a single wave with default settings, and its
// brick usually stands off the line of fire so that it does not end the level. A shot goes through
// press, aim and release; the tests then step until marbleState is idle again, which marks the end
// of the turn. Marble counts, colour counters, moves and coins are read before and after to show
// what the turn cost.
class Marbles : public PlayTest {
  protected:
    void Open(std::vector<ps::CubeInfo> wave) {
        WriteWave(1, wave);
        OpenLevel({});
        StartPlay();
    }
    eng::Vec2 Up() {
        eng::Vec3 a = aimer().transform().position();
        return {a.x + 0.01f, a.y + 3.f};
    }
    // Counts active marbles only. A volley waiting to launch is inactive and does not show here.
    int Flying() { return world().CountObjectsOfType<VelocityGrenade>(); }
    // The true argument includes inactive objects, so this also counts marbles made but not yet
    // launched.
    int AllMarbles() { return world().CountObjectsOfType<VelocityGrenade>(true); }
    void PressWheel(int holdFrames = 1) {
        PressWorld(wheel().transform().position().xy());
        Step(holdFrames);
        Release();
        Step();
        // Waiting until the wheel accepts touches again lets the next press count. A failed ASSERT
        // here leaves this helper only, and the test itself goes on.
        ASSERT_TRUE(StepUntil([&] { return wheel().canTouchAgain; }, 600));
    }
};

TEST_F(Marbles, EachWheelPressTurnsOneStepHoweverLongItIsHeld) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    ASSERT_EQ(play().colorMarbleNum, 0);
    PressWheel();
    EXPECT_EQ(play().colorMarbleNum, 1);
    PressWheel(120);  // held for two seconds
    EXPECT_EQ(play().colorMarbleNum, 2);
    PressWheel();
    EXPECT_EQ(play().colorMarbleNum, 3);
    PressWheel();
    // The fourth step wraps from 3 back to 0.
    EXPECT_EQ(play().colorMarbleNum, 0);
    EXPECT_EQ(Played("Color Select"), 4);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    // Four quarter turns bring the wheel back to its starting rotation.
    EXPECT_TRUE(WheelMarbleSelection::SameRotation(wheel().transform().rotation(),
                                                   eng::Quat::AngleAxis(360, {0, 0, 1})));
}

TEST_F(Marbles, AVolleyIsMadeAtThePressAndLaunchedHalfASecondApartAtTwelveUnitsASecond) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    int ammunition = play().redClicked;
    ASSERT_GE(ammunition, 1);
    PressWorld(Up());
    Step();
    // Ammunition is paid at the press, before any marble leaves.
    EXPECT_EQ(play().redClicked, ammunition - 1);
    EXPECT_EQ(AllMarbles(), 3);
    EXPECT_EQ(Flying(), 0);
    MoveWorld(Up());
    Step();
    Release();
    Step();  // released: shoot next frame
    Step();
    EXPECT_EQ(Played("Shoot"), 1);
    EXPECT_EQ(play().marbleState, MarbleState::wait);
    EXPECT_EQ(play().currentMarbleHitCount, 3);
    double launched = eng::Time::time();
    EXPECT_EQ(Flying(), 1);

    // The first marble lands only after the third has left (the field is over eight units high).
    std::vector<double> launches{launched};
    // The first marble is already in the air, so only a rise above one counts as a new launch.
    int seen = 1;
    float slowest = 100, fastest = 0;
    int moves = play().movesNum;
    // A launch is dated when the active count passes its highest value so far. This works because
    // no marble lands before the third has left; an earlier landing would hide a launch.
    StepUntil([&] {
        if (int f = Flying(); f > seen) {
            launches.push_back(eng::Time::time());
            seen = f;
        }
        for (VelocityGrenade* m : world().FindObjectsOfType<VelocityGrenade>()) {
            float v = m->GetComponent<eng::Rigidbody2D>()->velocity().magnitude();
            // Marbles that are hardly moving are skipped, since one that has not picked up its
            // launch speed would spoil the minimum.
            if (v > 0.5f) slowest = std::min(slowest, v), fastest = std::max(fastest, v);
        }
        return play().marbleState == MarbleState::idle;
    });
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_NEAR(launches[1] - launches[0], 0.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(launches[2] - launches[0], 1.0, 1.0 / 60 + 1e-6);
    // The push of a contact shows for one physics step before the speed is held again.
    EXPECT_NEAR(slowest, 12.f, 0.1f);
    EXPECT_NEAR(fastest, 12.f, 0.1f);
    EXPECT_EQ(AllMarbles(), 0);
    // The move is charged per volley, not per marble.
    EXPECT_EQ(play().movesNum, moves - 1);
}

TEST_F(Marbles, AnExhaustedColourFiresNothingAndItsShotEndsTheTurnWithoutAMove) {
    Open({BrickAt("RedSquare", {-2.5f, 4}), BrickAt("YellowSquare", {2.5f, 4})});
    // Colour 2 is yellow, and one volley is left, so the next shot empties it and the one after
    // finds nothing.
    play().colorMarbleNum = 2;
    play().yellowClicked = 1;
    ShootAt(Up());
    EXPECT_EQ(AllMarbles(), 3);
    ASSERT_TRUE(StepUntil([this] { return play().marbleState == MarbleState::idle; }));
    int moves = play().movesNum;
    int shots = Played("Shoot");

    ShootAt(Up());
    EXPECT_TRUE(log().Contains("yellow out of AMMO !!!"));
    // The counter is lowered even for an empty shot: 1, 0, -1, and -2 after the last one. Code
    // reading it must treat values below zero as empty.
    EXPECT_EQ(play().yellowClicked, -1);
    EXPECT_EQ(AllMarbles(), 0);
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_EQ(play().movesNum, moves);  // other colours have volleys left
    EXPECT_EQ(Played("Shoot"), shots);
    EXPECT_EQ(Played("Empty Volley"), 1);

    ShootAt(Up());
    EXPECT_EQ(play().yellowClicked, -2);
}

TEST_F(Marbles, ACoinPaysOnceHoweverManyMarblesPassThroughIt) {
    Open({BrickAt("RedSquare", {-2.5f, 4}), Cube("Coin1", "Coin", {0.01f, 1.0f})});
    eng::GameObject* coin = world().FindWithTag("Coin");
    ASSERT_NE(coin, nullptr);
    int coins = play().coinNum;
    ShootAt(Up());
    ASSERT_TRUE(StepUntil([this] { return play().marbleState == MarbleState::idle; }));
    // Three marbles fly through the coin's place, yet it adds one.
    EXPECT_EQ(play().coinNum, coins + 1);
    EXPECT_EQ(play().currentLevelCoinNum, 1);
    EXPECT_EQ(world().FindWithTag("Coin"), nullptr);
}

TEST_F(Marbles, ACollectedCoinSwitchesOffAndGoesThreeQuartersOfASecondLater) {
    Open({BrickAt("RedSquare", {-2.5f, 4}), Cube("Coin1", "Coin", {0.01f, 1.0f})});
    // The Ref turns false once the object is destroyed; a raw pointer would be left dangling by
    // then.
    eng::Ref<eng::GameObject> coin = world().FindWithTag("Coin");
    ShootAt(Up());
    // The collider going off marks the moment of collection, while the object itself lives on.
    ASSERT_TRUE(StepUntil([&] { return !coin->GetComponent<eng::BoxCollider2D>()->enabled(); }, 300));
    double collected = eng::Time::time();
    ASSERT_TRUE(StepUntil([&] { return !coin; }, 300));
    EXPECT_NEAR(eng::Time::time() - collected, 0.75, 1.0 / 60 + 1e-6);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

TEST_F(Marbles, TheStandAloneLauncherFiresOneOfItsFiveMarblesPerReleaseAndReloads) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    play().marbleState = MarbleState::UiMode;  // keep the shot flow out of the way
    eng::GameObject* launcher = world().CreateObject("Launcher");
    launcher->transform().SetPosition({0, -1, 0});
    // Kept inactive while the component is added, so the prefab list is filled before the pooler
    // starts up and builds its pool.
    launcher->SetActive(false);
    auto* pooler = launcher->AddComponent<GrenadePooler>();
    pooler->colorGrenadePrefabs = {&world().content().Template("Prefabs/MarbleRed"),
                                   &world().content().Template("Prefabs/MarbleBlue")};
    launcher->SetActive(true);
    Step();
    ASSERT_EQ(pooler->pool.size(), 5u);
    EXPECT_EQ(Flying(), 0);

    auto click = [&](eng::Vec2 at) {
        PressWorld(at);
        Step();
        Release();
        Step();
    };
    // From the launcher at (0, -1) to the click at (1, 0) the offset is (1, 1), hence 45 degrees.
    click({1, 0});  // up and to the right: 45 degrees
    EXPECT_NEAR(launcher->transform().eulerAngles().z, 45.f, 0.01f);
    ASSERT_EQ(Flying(), 1);
    eng::Vec2 v = world().FindObjectOfType<VelocityGrenade>()->GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.magnitude(), 30.f, 0.5f);
    Step(10);
    v = world().FindObjectOfType<VelocityGrenade>()->GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.magnitude(), 30.f, 0.5f);  // held at its own launch speed
    click({1, 0});                           // still reloading
    EXPECT_EQ(Flying(), 1);
    // Fifty frames at 60 per second are about 0.83 s, enough for the reload to finish.
    Step(50);
    click({1, 0});
    int fired = 0;
    // A fired marble is either active or already destroyed, so an empty reference counts as well.
    // Those still waiting in the pool are inactive.
    for (auto& m : pooler->pool)
        if (!m || m->activeSelf()) ++fired;
    // Of three clicks, the second fell into the reload and fired nothing.
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace ps::test
