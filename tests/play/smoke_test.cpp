/*
 * Opens the level scene on a wave of two bricks and checks that it waits in UI mode with both
 * bricks counted.
 */
#include "field/block_count.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"

namespace ps::test {
namespace {

class Smoke : public PlayTest {};

TEST_F(Smoke, LevelSceneOpensInUiModeAndCountsTheWave) {
    WriteWave(1, {BrickAt("RedSquare", {0, 2}), BrickAt("BlueSquare", {1, 2})});
    OpenLevel({});
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    EXPECT_EQ(play().blockNum, 2);
}

}  // namespace
}  // namespace ps::test
