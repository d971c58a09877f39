// Special bricks under real marbles: the bomb block's probes, the rock, the coin multiplier, the piggy,
// and one reaction each to two contacts delivered together.
#include "field/block_script.h"
#include "field/special_bricks.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/text_label.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

// Distance between the centres of neighbouring bricks; the waves below place a bomb block's
// neighbours one such step away.
constexpr float kTile = 0.7f;

class SpecialBricks : public PlayTest {
  protected:
    // Equal bounds give the colour bricks exactly the requested number of hits, so the tests can
    // count down from a known value.
    void Open(std::vector<ps::CubeInfo> cubes, int hits = 1, int moves = 10) {
        WriteWave(1, cubes);
        LevelSetup setup;
        setup.minHits = setup.maxHits = hits;
        setup.moves = moves;
        OpenLevel(setup);
        StartPlay();
    }
    eng::Vec2 Above(float dy = 3.f) {
        eng::Vec3 a = aimer().transform().position();
        return {a.x + 0.01f, a.y + dy};
    }
    // The aimer stands at x = 0 in the level scene.
    static eng::Vec2 AimerXY() { return {0, -3.5f}; }
    void ShootAndWait() {
        ShootAt(Above());
        // A turn can close in three ways: ready for the next shot, a panel in front, or the match
        // over. The shot must have left idle within ShootAt's three frames, or this wait would end
        // at once.
        ASSERT_TRUE(StepUntil([&] {
            return play().marbleState == MarbleState::idle || play().marbleState == MarbleState::UiMode ||
                   play().matchHasEnded;
        }));
    }
    template <class T>
    T* At(eng::Vec2 p) {
        // The tolerance of 0.01 is far below the 0.7 between bricks, so one cell matches. Bricks
        // marked for removal are skipped, so a broken one reads as nullptr even before it is gone.
        for (T* c : world().FindObjectsOfType<T>())
            if ((c->transform().position().xy() - p).magnitude() < 0.01f &&
                !c->gameObject()->pendingRemoval())
                return c;
        return nullptr;
    }
    // A contact as the physics room delivers it, from a marble made from `marble`.
    eng::Collision2D ContactWith(const char* marble) {
        // The marble is placed at (4, -3), away from the bricks, and stays in the world. Only the
        // object and its transform are filled in; the other contact fields keep their defaults.
        eng::GameObject* m = world().Instantiate(std::string("Prefabs/") + marble, {4, -3, 0}, {});
        eng::Collision2D c;
        c.gameObject = m;
        c.transform = &m->transform();
        return c;
    }
};

TEST_F(SpecialBricks, ABombBlockTakesOneHitOffEachNeighbourAndStopsShortOfAnEmptyCell) {
    float x = AimerXY().x;
    float y = 2.f;
    Open({Cube("BombBlock", "SpecialBlock", {x, y}), BrickAt("GreenSquare", {x, y + kTile}),
          BrickAt("BlueSquare", {x - kTile, y}), BrickAt("YellowSquare", {x + 2 * kTile, y}),
          BrickAt("GreenSquare", {-2.5f, 5})},
         1);
    // Above at 3, left at 1; the right-hand cell is empty and the brick beyond it is at 1.
    At<BlockScript>({x, y + kTile})->remainingHits = 3;
    // The count was set directly, so the label has to be refreshed by hand.
    At<BlockScript>({x, y + kTile})->UpdateText();
    // Held as a Ref because the object is gone when it is tested below, where a raw pointer would
    // dangle.
    eng::Ref<eng::GameObject> left = At<BlockScript>({x - kTile, y})->gameObject();
    ShootAndWait();
    EXPECT_EQ(At<BombBlock>({x, y}), nullptr);
    EXPECT_FALSE(left);  // removed at once, without a death animation
    BlockScript* above = At<BlockScript>({x, y + kTile});
    ASSERT_NE(above, nullptr);
    // One hit off: 3 - 1 = 2, and the label follows.
    EXPECT_EQ(above->remainingHits, 2);
    EXPECT_EQ(above->text->text, "2");
    ASSERT_NE(At<BlockScript>({x + 2 * kTile, y}), nullptr);
    // This brick is two tiles, 1.4 units, from the bomb. The blast does not reach across the empty
    // cell, so its single hit is still there.
    EXPECT_EQ(At<BlockScript>({x + 2 * kTile, y})->remainingHits, 1);
}

TEST_F(SpecialBricks, ABombBlockLeavesPiggiesAndOtherBombBlocksAlone) {
    float x = AimerXY().x;
    float y = 2.f;
    // The green brick far to the side keeps the wave open, since special bricks alone do not.
    Open({Cube("BombBlock", "SpecialBlock", {x, y}), Cube("GoldBlock", "SpecialBlock", {x - kTile, y}),
          Cube("BombBlock", "SpecialBlock", {x + kTile, y}), BrickAt("GreenSquare", {-2.5f, 5})});
    ShootAndWait();
    EXPECT_EQ(At<BombBlock>({x, y}), nullptr);
    ASSERT_NE(At<GoldBlockScript>({x - kTile, y}), nullptr);
    // The piggy keeps all five hits and the second bomb block still stands, so a blast neither
    // cracks the one nor sets off the other.
    EXPECT_EQ(At<GoldBlockScript>({x - kTile, y})->currentHits, 5);
    EXPECT_NE(At<BombBlock>({x + kTile, y}), nullptr);
}

TEST_F(SpecialBricks, APiggyCracksInStagesAndPaysOnItsFifthHitOnly) {
    float x = AimerXY().x;
    Open({Cube("GoldBlock", "SpecialBlock", {x, 2}), BrickAt("GreenSquare", {-2.5f, 5})});
    GoldBlockScript* piggy = At<GoldBlockScript>({x, 2});
    ASSERT_NE(piggy, nullptr);
    eng::Ref<eng::GameObject> overlay = piggy->hittingGO;
    EXPECT_EQ(piggy->textPro->text, "5");
    int coins = play().coinNum;
    ShootAndWait();  // three marbles: stages 0, 1, 2 (overlay shown)
    // Three hits off five leave two. The piggy still exists, so the pointer taken before the shot
    // can be read here, but not after the next volley.
    EXPECT_EQ(piggy->currentHits, 2);
    EXPECT_EQ(piggy->textPro->text, "2");
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(Played("Piggy Crack"), 3);
    EXPECT_EQ(play().coinNum, coins);
    // Two hits are left for a volley of three: one gives the fourth crack, the next breaks the
    // piggy and pays 10, and no further crack, break or payment follows.
    ShootAndWait();
    EXPECT_EQ(At<GoldBlockScript>({x, 2}), nullptr);
    EXPECT_EQ(Played("Piggy Crack"), 4);
    EXPECT_EQ(Played("Piggy Break"), 1);
    EXPECT_EQ(play().coinNum, coins + 10);
    EXPECT_EQ(play().currentLevelCoinNum, 10);
}

TEST_F(SpecialBricks, TwoContactsTogetherBreakABombAPiggyAndARockOnce) {
    Open({Cube("GoldBlock", "SpecialBlock", {-2, 2}), Cube("BombBlock", "SpecialBlock", {0, 3}),
          Cube("BreakableRock", "Rock", {2, 2}), Cube("CoinMultiplierBlock", "Multiplier", {2, 4}),
          BrickAt("RedSquare", {0, 3 + kTile}), BrickAt("GreenSquare", {-2.5f, 5})},
         2);
    int coins = play().coinNum;
    GoldBlockScript* piggy = At<GoldBlockScript>({-2, 2});
    // The contacts are delivered by hand with no frame between them, so the second arrives before
    // the broken object could be removed. The pay has to be 10, not 20.
    piggy->OnCollisionEnter2D(ContactWith("MarbleBomb"));
    piggy->OnCollisionEnter2D(ContactWith("MarbleBomb"));
    EXPECT_EQ(play().coinNum, coins + 10);
    // The collider is dropped at once rather than with the object, which keeps later contacts of
    // the same frame away.
    EXPECT_FALSE(piggy->GetComponent<eng::BoxCollider2D>()->isBuilt());

    BombBlock* bomb = At<BombBlock>({0, 3});
    bomb->OnCollisionEnter2D(ContactWith("MarbleRed"));
    bomb->OnCollisionEnter2D(ContactWith("MarbleBlue"));
    // The brick above started with two hits. One blast leaves 1; a second would have taken it to
    // 0.
    EXPECT_EQ(At<BlockScript>({0, 3 + kTile})->remainingHits, 1);

    BreakableBlock* rock = At<BreakableBlock>({2, 2});
    auto* area = rock->GetComponent<eng::BoxCollider2D>();
    // One marble's collider is used for both trigger calls, as when the same marble touches the
    // rock twice.
    eng::Collider2D& marble = *ContactWith("MarbleRed").gameObject->GetComponent<eng::CircleCollider2D>();
    rock->OnTriggerEnter2D(marble);
    rock->OnTriggerEnter2D(marble);
    EXPECT_EQ(play()._brokenBreakableRocksCount, 1);
    EXPECT_FALSE(area->isBuilt());

    // The multiplier pays for each of its five contacts and not after.
    CoinMultiplierBlockScript* multiplier = At<CoinMultiplierBlockScript>({2, 4});
    // Read again, because the piggy has paid 10 since the first reading.
    coins = play().coinNum;
    // Seven contacts are sent and five pay one coin each, so the total rises by 5 and the collider
    // is gone afterwards.
    for (int i = 0; i < 7; ++i)
        multiplier->OnCollisionEnter2D(ContactWith("MarbleRed"));
    EXPECT_EQ(play().coinNum, coins + 5);
    EXPECT_FALSE(multiplier->GetComponent<eng::BoxCollider2D>()->isBuilt());
}

TEST_F(SpecialBricks, OnlyMarblesBreakARock) {
    Open({Cube("BreakableRock", "Rock", {2, 2}), BrickAt("GreenSquare", {-2.5f, 5})});
    BreakableBlock* rock = At<BreakableBlock>({2, 2});
    eng::GameObject* coin = world().Instantiate("Prefabs/Coin1", {3, -3, 0}, {});
    // The coin's own collider is handed straight to the trigger, so the rock has to tell a marble
    // from other objects by itself.
    rock->OnTriggerEnter2D(*coin->GetComponent<eng::BoxCollider2D>());
    EXPECT_FALSE(rock->broken);
    EXPECT_EQ(play()._brokenBreakableRocksCount, 0);
}

TEST_F(SpecialBricks, AMarblePassesThroughARockAndTheRockCountsOnce) {
    float x = AimerXY().x;
    Open({Cube("BreakableRock", "Rock", {x, 2}), BrickAt("GreenSquare", {-2.5f, 5})});
    ShootAndWait();
    EXPECT_EQ(At<BreakableBlock>({x, 2}), nullptr);
    // More than one marble of the volley can cross the rock, but it counts as a single broken
    // rock.
    EXPECT_EQ(play()._brokenBreakableRocksCount, 1);
}

TEST_F(SpecialBricks, SpecialBricksLeftDoNotHoldTheWaveAndTheLastBrickOnTheLastMoveWins) {
    float x = AimerXY().x;
    // The bomb block takes the last colour brick (a green one the red marbles could not break) as the
    // turn of the last move closes; a piggy and a multiplier stay behind.
    Open(
        {Cube("BombBlock", "SpecialBlock", {x, 2}), BrickAt("GreenSquare", {x, 2 + kTile}),
         Cube("GoldBlock", "SpecialBlock", {-2.5f, 4}), Cube("CoinMultiplierBlock", "Multiplier", {2.5f, 4})},
        1, 1);
    // The level has one move and the green brick one hit, so this shot uses up the moves and the
    // blast clears the last colour brick in the same turn.
    ShootAndWait();
    // The end panel arrives some frames after the turn closes, so up to 600 more are allowed. With
    // no moves left, the missing game-over panel shows that the cleared wave counted first.
    ASSERT_TRUE(StepUntil([&] { return gm().endPanelsLoaded() > 0; }, 600));
    EXPECT_EQ(play().movesNum, 0);
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
}

}  // namespace
}  // namespace ps::test
