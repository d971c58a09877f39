// The autoplayer with the field's other objects: power-ups from stock when no shot is worth anything,
// the hammer on the brick that would take longest.
#include "bot/autoplayer.h"
#include "field/block_script.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

// Runs the autoplayer to the end of one-wave levels whose colour counts and stored power-ups leave
// ordinary shots unable to finish the job. Play opens the level, lets the test change the live
// counts, then attaches an Autoplayer and steps frames until it reports finished. The tests judge
// the run by its result, the stock left in the saved data and the sounds played.
class AutoplayField : public PlayTest {
  protected:
    AutoplayResult Play(const LevelSetup& setup, const std::function<void()>& afterOpen) {
        OpenLevel(setup);
        // The counts change after the level is open and before the player exists, so its first
        // decision already sees them.
        afterOpen();
        auto* player = world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(engine());
        eng::Ref<Autoplayer> ref = player;
        StepUntil([&] { return ref->finished(); }, 60000);
        EXPECT_TRUE(ref->finished());
        // A run that reaches the frame limit yields a default result, so an absent one is never
        // dereferenced.
        return ref->finished() ? *ref->result() : AutoplayResult{};
    }
    MainGameData& stored() { return GameData::gameInstance(world())->mainGameDB; }
};

TEST_F(AutoplayField, OutOfTheColourItNeedsItFiresARainbowFromStock) {
    WriteWave(1, {BrickAt("RedSquare", {-1.f, 2})});
    LevelSetup setup;
    setup.moves = 3;
    setup.stored = {{"rainbowCount", 1}, {"bombCount", 0}, {"hammerCount", 0}};
    AutoplayResult r = Play(setup, [&] { play().redClicked = 0; });
    EXPECT_TRUE(r.won) << r.Json();
    EXPECT_EQ(stored().rainbowCount, 0);
    EXPECT_EQ(Played("Superpower Select"), 1);
}

TEST_F(AutoplayField, WithOnlyAHammerLeftItSmashesTheLastBrickWithoutAMove) {
    WriteWave(1, {BrickAt("BlueSquare", {1.f, 2}), BrickAt("RedSquare", {-1.5f, 3})});
    LevelSetup setup;
    setup.moves = 5;
    setup.minHits = setup.maxHits = 2;
    setup.stored = {{"rainbowCount", 0}, {"bombCount", 0}, {"hammerCount", 1}};
    AutoplayResult r = Play(setup, [&] {
        // Blue starts spent, so the blue brick with its two hits is left to the hammer.
        play().blueClicked = 0;
        play().redClicked = 2;
    });
    EXPECT_TRUE(r.won) << r.Json();
    EXPECT_EQ(stored().hammerCount, 0);
    EXPECT_EQ(Played("Hammer Sound"), 1);
}

// The blue bricks stand 0.7 above, left and right of the bomb block, leaving its underside open to
// a shot from below.
TEST_F(AutoplayField, ItAimsAtABombBlockWhenOnlyItsNeighboursAreLeftToClear) {
    // Blue bricks at 1 around a bomb block; no blue volley and no power-up: only the bomb can clear them.
    WriteWave(1, {Cube("BombBlock", "SpecialBlock", {1.4f, 1}), BrickAt("BlueSquare", {1.4f, 1.7f}),
                  BrickAt("BlueSquare", {0.7f, 1}), BrickAt("BlueSquare", {2.1f, 1})});
    LevelSetup setup;
    setup.moves = 2;
    setup.stored = {{"rainbowCount", 0}, {"bombCount", 0}, {"hammerCount", 0}};
    AutoplayResult r = Play(setup, [&] {
        play().blueClicked = 0;
        play().redClicked = 2;
    });
    EXPECT_TRUE(r.won) << r.Json();
    EXPECT_EQ(r.movesUsed, 1);
}

}  // namespace
}  // namespace ps::test
