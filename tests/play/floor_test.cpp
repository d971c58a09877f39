// The landing floor: landed marbles leave play, the player runs to the last marble, and the turn closes.
#include <cmath>

#include "field/block_script.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Follows marbles down to the landing floor and checks their removal, the player's run to the last
// one and the closing of the turn or wave. Open writes the given bricks and starts play; a test
// then fires through ShootAt or places a marble itself. A landing may set the floor's targetPos
// and canStartMoving, the player runs, and marbleState returning to idle marks the closed turn.
// Tests that place a marble themselves first set marbleState to wait, since no launch has done so.
class Floor : public PlayTest {
  protected:
    void Open(std::vector<ps::CubeInfo> wave, int hits = 5) {
        WriteWave(1, wave);
        LevelSetup setup;
        setup.minHits = setup.maxHits = hits;
        OpenLevel(setup);
        StartPlay();
    }
    float PlayerX() { return floor().player->transform().position().x; }
    // Degrees run counter-clockwise from the right, so 90 is straight up. For 60 the aim point
    // lies 1.25 right of the aimer and about 2.17 above it.
    eng::Vec2 Toward(float degrees) {
        eng::Vec3 a = aimer().transform().position();
        float r = degrees * 3.14159265f / 180;
        return {a.x + 2.5f * std::cos(r), a.y + 2.5f * std::sin(r)};
    }
    // A marble dropped onto the floor at `x`, as if it came down from a shot.
    eng::GameObject* DropMarble(float x) {
        eng::GameObject* m = world().Instantiate("Prefabs/MarbleRed", {x, -3.3f, 0}, {});
        // At 12 units a second the marble falls about 0.2 a frame, so it lands close to the x it
        // was given.
        m->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, -12});
        return m;
    }
    bool Idle() { return play().marbleState == MarbleState::idle; }
};

TEST_F(Floor, AOneMarbleShotClosesTheTurnOnTheSpot) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    // The volley size is read from projectedMarbleCount, so it must be set before the shot.
    play().projectedMarbleCount = 1;
    int moves = play().movesNum;
    float x = PlayerX();
    ShootAt(Toward(89.9f));
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<VelocityGrenade>(true) == 0; }));
    EXPECT_EQ(play().movesNum, moves - 1);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(floor().canStopMovingAnim) << "the turn closed on the spot";
    EXPECT_FALSE(floor().canStartMoving) << "no last marble was chosen, the player stays";
    Step(30);
    // Half a second later the player still stands where it was, so no delayed run was started.
    EXPECT_FLOAT_EQ(PlayerX(), x);
}

TEST_F(Floor, AThreeMarbleShotRunsThePlayerToTheLastMarbleAndSpendsTheMoveOnArrival) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    int moves = play().movesNum;
    ShootAt(Toward(60));
    ASSERT_TRUE(StepUntil([&] { return floor().canStartMoving; })) << "the last marble was chosen and landed";
    float target = floor().targetPos.x;
    EXPECT_EQ(play().movesNum, moves);  // not yet: the move is spent on arrival
    float start = PlayerX();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }, 600));
    EXPECT_EQ(play().movesNum, moves - 1);
    // The run may end up to half a unit from the target, so arrival is not an exact match.
    EXPECT_LE(std::abs(PlayerX() - target), 0.5f);
    EXPECT_GT(std::abs(PlayerX() - start), 0.f);
    // The wheel travels with the player.
    EXPECT_NEAR(wheel().transform().position().x - PlayerX(), floor().dir.x, 1e-4f);
    EXPECT_EQ(play().currentMarbleHitCount, 3);
    // The landing count is back at zero for the next turn, while currentMarbleHitCount still holds
    // the three of this one.
    EXPECT_EQ(floor().marbleHitCount, 0);
}

TEST_F(Floor, TheRunToAMarbleBeyondTheLimitStopsAt2Point3) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    play().marbleState = MarbleState::wait;
    eng::GameObject* last = DropMarble(3.1f);
    // No volley was fired to choose a last marble, so the test names it. Its x of 3.1 lies past
    // the limit and the target becomes 2.3.
    gm().lastMarbleTransform = last;
    float furthest = PlayerX();
    ASSERT_TRUE(StepUntil([&] {
        // The furthest point is kept for each frame, because the final position alone would hide
        // an overshoot that was corrected later.
        furthest = std::max(furthest, PlayerX());
        return Idle();
    }));
    EXPECT_FLOAT_EQ(floor().targetPos.x, 2.3f);
    EXPECT_LE(furthest, 2.3f);
    EXPECT_GE(PlayerX(), 2.3f - 0.5f);
}

TEST_F(Floor, ABombMarbleAlwaysSetsTheRunTarget) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    play().marbleState = MarbleState::wait;
    // The test names no last marble here, so the run target has to come from the bomb marble's own
    // landing, near -1.5.
    play().currentMarbleHitCount = 3;
    eng::GameObject* bomb = world().Instantiate("Prefabs/MarbleBomb", {-1.5f, -3.3f, 0}, {});
    bomb->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, -12});
    ASSERT_TRUE(StepUntil([&] { return floor().canStartMoving; }, 60));
    EXPECT_NEAR(floor().targetPos.x, -1.5f, 0.05f);
}

TEST_F(Floor, AClearedFieldEndsTheWaveInsteadOfReturningToIdle) {
    // One brick with one hit: the first red marble to reach it empties the field.
    Open({BrickAt("RedSquare", {0, 1})}, 1);
    eng::Animator* anim = floor().anim.get();
    ASSERT_NE(anim, nullptr);
    ShootAt(Toward(89.9f));
    ASSERT_TRUE(StepUntil([this] { return play().matchHasEnded; }, 600));
    EXPECT_EQ(play().blockNum, 0);
    EXPECT_NE(play().marbleState, MarbleState::idle);
}

TEST_F(Floor, TheLastBrickBrokenJustBeforeTheLastLandingStillEndsTheWave) {
    // A one-marble shot at the lowest brick: the marble lands while the brick plays out its death.
    Open({BrickAt("RedSquare", {0, -1.5f})}, 1);
    play().projectedMarbleCount = 1;
    // This is the last move, so the turn closes with none left while the brick is still dying. The
    // cleared field must win over the game-over panel.
    play().movesNum = 1;
    ShootAt(Toward(89.9f));
    ASSERT_TRUE(StepUntil([this] { return play().matchHasEnded; }, 300));
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
    EXPECT_EQ(play().movesNum, 0);
}

TEST_F(Floor, AFirstMarbleBackBeforeTheVolleyIsOutStillLetsTheTurnCloseAfterTheLast) {
    // A brick just above the aimer sends the first marble back within the half second between launches.
    Open({BrickAt("BlueSquare", {0, -2.0f})}, 50);
    int moves = play().movesNum;
    int landedBeforeLastLaunch = 0;
    ShootAt(Toward(89.9f));
    ASSERT_TRUE(StepUntil(
        [&] {
            // Landings are sampled only while marbles still wait to launch. The maximum is kept
            // because the floor's count returns to zero when the turn closes.
            if (aimer().MarblesWaitingToLaunch() > 0)
                landedBeforeLastLaunch = std::max(landedBeforeLastLaunch, floor().marbleHitCount);
            return Idle();
        },
        900));
    EXPECT_GE(landedBeforeLastLaunch, 1);
    // Exactly one move is spent: the early landing must neither close the turn ahead of time nor
    // charge it twice.
    EXPECT_EQ(play().movesNum, moves - 1);
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 0);
}

TEST_F(Floor, AMarbleThatLeavesTheFieldLandsAsIfItHadTouchedTheFloor) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    play().projectedMarbleCount = 1;
    ShootAt(Toward(89.9f));
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<VelocityGrenade>() == 1; }));
    eng::GameObject* marble = world().FindObjectOfType<VelocityGrenade>()->gameObject();
    // Out of the simulation the marble makes no contacts, so only its position at x 6 can get it
    // taken as landed.
    marble->GetComponent<eng::Rigidbody2D>()->SetSimulated(false);
    marble->transform().SetPosition({6, 0, 1});
    ASSERT_TRUE(StepUntil([&] { return Idle(); }, 10));
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 0);
}

TEST_F(Floor, MarblesWonDuringAShotJoinTheNextShot) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    ShootAt(Toward(89.9f));
    Step(10);
    play().marblesToIncrease = 2;
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<VelocityGrenade>() == 1; }));
    // The two won marbles stay pending while the volley is under way. When the turn closes they
    // are added, 3 + 2 = 5, and the pending number returns to 0.
    EXPECT_EQ(play().projectedMarbleCount, 3);
    ASSERT_TRUE(StepUntil([&] { return Idle(); }, 600));
    EXPECT_EQ(play().projectedMarbleCount, 5);
    EXPECT_EQ(play().marblesToIncrease, 0);
}

TEST_F(Floor, EnemiesAreDeactivatedAndGoldRemoved) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    // Builds a bare falling object that the floor can tell apart only by its tag. It returns a Ref
    // because the gold is destroyed and a raw pointer to it would dangle.
    auto falling = [&](const char* tag, float x) {
        eng::GameObject* o = world().CreateObject(tag);
        o->tag = tag;
        o->transform().SetPosition({x, -3.3f, 0});
        o->AddComponent<eng::Rigidbody2D>()->SetVelocity({0, -8});
        o->AddComponent<eng::CircleCollider2D>()->radius = 0.1f;
        return eng::Ref<eng::GameObject>(o);
    };
    auto enemy = falling("Enemy", -1);
    auto gold = falling("Gold", 1);
    Step(30);
    // An enemy is switched off but not destroyed, so the Ref must still hold before activeSelf is
    // read.
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_FALSE(gold) << "gold is taken off the field";
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

// A launched marble that comes to rest (wedged in a pocket of bricks) is out of play after a second: the
// floor takes it as landed and the turn closes instead of waiting for ever.
TEST_F(Floor, AMarbleThatStandsStillIsTakenAsLandedAndTheTurnCloses) {
    Open({BrickAt("RedSquare", {-2.5f, 4})});
    play().projectedMarbleCount = 1;
    int moves = play().movesNum;
    ShootAt(Toward(70));
    Step(10);
    auto marbles = world().FindObjectsOfType<VelocityGrenade>();
    ASSERT_EQ(marbles.size(), 1u);
    auto* body = marbles.front()->GetComponent<eng::Rigidbody2D>();
    // Stopping the body by hand stands in for a marble wedged between bricks.
    body->SetVelocity({0, 0});
    Step(30);
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 1) << "half a second still is not yet out";
    // Zeroed again so that speed picked up during the 30 frames cannot keep the marble in play.
    // The 120 frames that follow are two seconds, twice the time a resting marble is allowed.
    body->SetVelocity({0, 0});
    ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle; }, 120));
    EXPECT_EQ(world().CountObjectsOfType<VelocityGrenade>(true), 0);
    EXPECT_EQ(play().movesNum, moves - 1);
}

}  // namespace
}  // namespace ps::test
