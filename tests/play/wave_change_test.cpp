// The change from one wave to the next: what the new wave counts, and a wave that cannot be played.
#include <fstream>

#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"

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
    MainGameData& stored() { return GameData::gameInstance(world())->mainGameDB; }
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

// A wave that is missing, refused or without a brick stops the level: nothing is cleared, won or booked.
TEST_F(WaveChange, AWaveThatCannotBePlayedStopsTheLevelAndBooksNothing) {
    struct Case {
        const char* name;
        const char* file;  // the text of savefile1.xml, or null for no file
        const char* reason;
    };
    for (const Case& c : {Case{"missing", nullptr, "savefile1.xml: no such file"},
                          Case{"refused", "<BuildingInfo><cubeList><CubeInfo>", "not well-formed XML"},
                          Case{"no brick", "<BuildingInfo><cubeList/></BuildingInfo>",
                               "savefile1.xml: holds no brick to clear"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.file != nullptr) std::ofstream(dir_ / "streaming" / "savefile1.xml") << c.file;
        WriteWave(2, {BrickAt("RedSquare", {0, 1})});
        LevelSetup setup;
        setup.waves = 2;
        setup.stored = {{"currentLevel", 1}, {"coinCount", 50}, {"ReachedLevel", 1}};
        OpenLevel(setup);
        StartPlay();
        Step(300);
        EXPECT_NE(gm().waveError().find(c.reason), std::string::npos) << gm().waveError();
        EXPECT_EQ(log().Count("the level stops and nothing is booked"), 1);
        EXPECT_TRUE(Shown("Canvas/WaveErrorPanel"));
        EXPECT_NE(
            Find("Canvas/WaveErrorPanel/Message")->GetComponent<eng::ui::Text>()->text.find("savefile1.xml"),
            std::string::npos);
        EXPECT_EQ(play().marbleState, MarbleState::UiMode);
        EXPECT_EQ(gm().activeWaveCount, 0);
        EXPECT_EQ(gm().endPanelsLoaded(), 0);
        EXPECT_EQ(Played("Victory Sound"), 0);
        EXPECT_EQ(stored().currentLevel, 1);
        EXPECT_EQ(stored().coinCount, 50);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("ReachedLevel", 0), 1);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("currentLevel", 0), 1);
    }
}

// Waves cleared before the one that cannot be played stay booked; the panel's button leaves the level.
TEST_F(WaveChange, ALaterBrokenWaveKeepsWhatWasClearedAndThePanelLeavesTheLevel) {
    WriteWave(1, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    setup.waves = 2;
    setup.stored = {{"currentLevel", 1}, {"coinCount", 50}};
    OpenLevel(setup);
    StartPlay();
    ShootUp();
    ASSERT_TRUE(StepUntil([&] { return !gm().waveError().empty(); }));
    EXPECT_NE(gm().waveError().find("savefile2.xml: no such file"), std::string::npos);
    EXPECT_EQ(gm().activeWaveCount, 1);
    EXPECT_EQ(stored().currentLevel, 2) << "the first wave was cleared at the frontier";
    Step(300);
    EXPECT_EQ(gm().endPanelsLoaded(), 0);
    EXPECT_EQ(stored().currentLevel, 2);

    auto* button = Find("Canvas/WaveErrorPanel/MenuButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<eng::ui::Button>()->onClick.Invoke();
    Step(2);
    EXPECT_EQ(world().FindObjectOfType<GameManager>(), nullptr) << "the level scene is gone";
}

}  // namespace
}  // namespace ps::test
