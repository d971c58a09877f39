// The change from one wave to the next: what the new wave counts, and a wave that cannot be played.
#include <fstream>

#include "field/block_count.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

class WaveChange : public PlayTest {
  protected:
    MainGameData& stored() { return GameData::gameInstance->mainGameDB; }
    void ShootUp() {
        eng::Vec3 a = aimer().transform().position();
        ShootAt({a.x + 0.01f, a.y + 3.f});
    }
};

// Below wave 4 no piece display holds the wave change, so the next wave comes in while the broken brick
// still plays out its last moments (the brick sits just above the aimer, so the marble is back at once): it
// must not be counted with the new wave.
TEST_F(WaveChange, TheNextWaveCountsOnlyItsOwnBricks) {
    WriteWave(1, {BrickAt("RedSquare", {0, -2.5f})});
    WriteWave(2, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    setup.waves = 2;
    setup.stored = {{"currentLevel", 1}, {"brokenBricksCount", 0}};
    OpenLevel(setup);
    StartPlay();
    play().projectedMarbleCount = 1;  // a one-marble volley: the wave is over as soon as it lands
    ASSERT_EQ(play().blockNum, 1);
    ShootUp();
    ASSERT_TRUE(StepUntil([&] { return gm().activeWaveCount == 1; }));
    ASSERT_EQ(world().CountObjectsOfType<BlockCount>(), 2) << "the broken brick is still there";
    Step();
    EXPECT_EQ(play().blockNum, 1);
    EXPECT_EQ(play()._brokenBricksCount, 1);
    ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle; }));
    ShootUp();
    ASSERT_TRUE(StepUntil([&] { return gm().activeWaveCount == 2; }, 4000));
    EXPECT_EQ(stored().brokenBricksCount, 2) << "one brick in each wave";
}

}  // namespace
}  // namespace ps::test
