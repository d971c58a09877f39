// The hammer in the level scene: choosing a target by tap, the flight, the strike and the return.
#include "field/block_script.h"
#include "field/special_bricks.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "play/hammer_script.h"
#include "play/player_stats.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

// Every test here starts with the hammer already armed: Open does not return normally until play
// is idle again and canHammer is set, so a test body begins with the choice of target.
class Hammer : public PlayTest {
  protected:
    void Open(std::vector<ps::CubeInfo> wave, int hits = 7) {
        WriteWave(1, wave);
        LevelSetup setup;
        // Equal bounds leave no spread in the bricks' hits, so no test depends on the random draw.
        setup.minHits = setup.maxHits = hits;
        // One hammer is taken from this stock of 2, which is why the tests below expect a count of
        // 1.
        setup.stored = {{"hammerCount", 2}};
        OpenLevel(setup);
        StartPlay();
        gm().HammerPowerUp();
        ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle; }, 200));
        ASSERT_TRUE(play().canHammer);
    }
    HammerScript& hammer() { return *world().FindObjectOfType<HammerScript>(); }
    eng::Vec3 PlayerAt() { return world().FindObjectOfType<PlayerStats>()->transform().position(); }
    // Press and release fall in separate frames, so the game sees both edges of the tap.
    void Tap(eng::Vec2 at) {
        PressWorld(at);
        Step();
        Release();
        Step();
    }
    // canHammer stays set from arming until the hammer is back, so its clearing marks the end of
    // the whole run, not the strike.
    bool Landed() { return !play().canHammer; }
};

TEST_F(Hammer, SmashingAPiggyPaysFiveCoinsSpendsNoMoveAndComesBackDown) {
    Open({Cube("GoldBlock", "SpecialBlock", {-1, 2}), BrickAt("RedSquare", {2, 4})});
    // Read after Open, so the arming itself cannot disturb the differences checked below.
    int coins = play().coinNum, moves = play().movesNum;
    eng::Vec3 rest = PlayerAt();
    Tap({-1, 2});
    EXPECT_FALSE(play().canTapOnBlock);
    EXPECT_NEAR(hammer().localHitPoint.x, 0.f, 1e-4f);  // one unit right of the tap
    EXPECT_NEAR(hammer().localHitPoint.y, 2.f, 1e-4f);
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<GoldBlockScript>() == 0; }, 600));
    EXPECT_NEAR(PlayerAt().y, 2.f, 0.51f);  // it struck from up there
    EXPECT_EQ(play().coinNum, coins + 5);
    EXPECT_EQ(play().currentLevelCoinNum, 5);
    EXPECT_EQ(Played("Hammer Sound"), 1);
    // Neither count can be negative, so a sum of 0 rules out both of the piggy's own sounds.
    EXPECT_EQ(Played("Piggy Break") + Played("Piggy Crack"), 0);
    ASSERT_TRUE(StepUntil([&] { return Landed(); }, 600));
    EXPECT_FLOAT_EQ(PlayerAt().x, rest.x);
    EXPECT_FLOAT_EQ(PlayerAt().y, rest.y);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_EQ(play().movesNum, moves);
    // The wave held two counted objects, the piggy and the red brick; one is left.
    EXPECT_EQ(play().blockNum, 1);
    EXPECT_TRUE(Shown("Canvas/BottomBar/PowerupPanel"));
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.hammerCount, 1);
}

TEST_F(Hammer, SmashingTheLastBrickEndsTheWaveOnlyAfterTheLanding) {
    Open({BrickAt("BlueSquare", {1, 1})});
    Tap({1, 1});
    ASSERT_TRUE(StepUntil([&] { return world().CountObjectsOfType<BlockScript>() == 0; }, 600));
    // This is checked on the frame the brick disappears, while the hammer is still in the air.
    // Ending the wave at that point would overlap the return flight.
    EXPECT_FALSE(play().matchHasEnded);
    ASSERT_TRUE(StepUntil([&] { return Landed(); }, 600));
    EXPECT_TRUE(play().matchHasEnded);
    EXPECT_TRUE(StepUntil([&] { return gm().endPanelsLoaded() > 0; }, 600));
}

TEST_F(Hammer, OnlyObjectsOfTheWaveAreTargetsAndARelaseWithoutOneKeepsWaiting) {
    Open({BrickAt("BlueSquare", {1, 1})});
    Tap({-3.2f, 0});  // the left wall's side of the field, no wave object there
    Tap({0, 4.5f});   // empty field
    EXPECT_TRUE(play().canTapOnBlock);
    EXPECT_FALSE(hammer().canJump);
    EXPECT_FALSE(hammer().localGO);
    Tap({1, 1});
    EXPECT_TRUE(hammer().canJump);
}

TEST_F(Hammer, CancelIsRefusedOnceATargetIsChosen) {
    Open({BrickAt("BlueSquare", {1, 1}), BrickAt("RedSquare", {-2, 3})});
    Tap({1, 1});
    aimer().CanecelButton();
    EXPECT_TRUE(play().canHammer);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.hammerCount, 1);
    EXPECT_TRUE(StepUntil([&] { return Landed(); }, 600));
    EXPECT_EQ(world().CountObjectsOfType<BlockScript>(), 1);
}

TEST_F(Hammer, AFastFlightAtDoubleSpeedStillStrikes) {
    Open({BrickAt("BlueSquare", {1, 3}), BrickAt("RedSquare", {-2, 3})});
    hammer().speed = 400;  // several units per frame
    // Doubled only after Open, so the arming runs at normal speed. The larger step makes it easier
    // for the flight to pass its target without registering a strike.
    eng::Time::SetTimeScale(2);
    Tap({1, 3});
    EXPECT_TRUE(StepUntil([&] { return Landed(); }, 300));
    EXPECT_EQ(world().CountObjectsOfType<BlockScript>(), 1);
}

TEST_F(Hammer, ASmashedHurdleIsNotTakenForABrick) {
    // The hurdle carries a brick's tag on purpose. Only the two real bricks count, so blockNum
    // stays 2; going by the tag alone would drop it to 1.
    Open({Cube("HurdleBlock", "RedSquare", {1, 1}), BrickAt("RedSquare", {-2, 3}),
          BrickAt("GreenSquare", {2, 4})});
    Tap({1, 1});
    ASSERT_TRUE(StepUntil([&] { return Landed(); }, 600));
    EXPECT_EQ(play().blockNum, 2);
    EXPECT_FALSE(play().matchHasEnded);
}

TEST_F(Hammer, ATapOnAHurdleGroupSmashesOnlyTheHurdleItHit) {
    Open({Cube("LineHurdleBlocks", "Hurdle", {0, 2}), BrickAt("RedSquare", {-2, 4})});
    auto hurdles = world().FindObjectsOfType<HurdleBlockScript>();
    ASSERT_EQ(hurdles.size(), 4u);
    // The search starts from the first hurdle and moves to any with a larger x, ending on the
    // rightmost of the four.
    eng::GameObject* right = hurdles.front()->gameObject();
    for (HurdleBlockScript* h : hurdles)
        if (h->transform().position().x > right->transform().position().x) right = h->gameObject();
    // The Ref turns false once the object is destroyed, whereas the plain pointer would dangle
    // after the strike.
    eng::Ref<eng::GameObject> tapped = right;
    Tap(right->transform().position().xy());
    ASSERT_TRUE(StepUntil([&] { return Landed(); }, 600));
    EXPECT_FALSE(tapped);
    EXPECT_EQ(world().FindObjectsOfType<HurdleBlockScript>().size(), 3u);
}

}  // namespace
}  // namespace ps::test
