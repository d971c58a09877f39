// The whole way a player goes: splash, menu, map, a level with its start panel, the win, the level-end
// panel and on to the next level, all by the pointer.
#include "bot/autoplayer.h"
#include "field/level_loader.h"
#include "flow/ads/local_ads_service.h"
#include "flow/level_end_panel.h"
#include "flow/level_unlock_system.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps::test {
namespace {

class Walkthrough : public FlowTest {
  protected:
    Walkthrough() { easyWaves_ = 12; }
};

TEST_F(Walkthrough, SplashMenuMapLevelWinEndPanelAndTheNextLevel) {
    LoadScene(kSplashScene);
    Tap("Canvas/TapToStart");
    EXPECT_EQ(Played("UI Sound 1"), 1);
    EXPECT_EQ(Played("Curtain Open"), 1);
    ASSERT_TRUE(ReachScene(kMenuScene, 120)) << "the curtain's 0.6 s and the load";
    Step();
    EXPECT_GE(Played("Curtain Close"), 1) << "the menu's curtain opens";
    ASSERT_TRUE(Shown("Canvas/NpcPanel")) << "the guide greets a new player";
    Tap("Canvas/NpcPanel/ContinueButton");
    Tap("Canvas/NpcPanel/SkipButton");
    EXPECT_FALSE(Shown("Canvas/NpcPanel"));

    Tap("Canvas/Home/StartButton");
    ASSERT_TRUE(Shown("Canvas/LevelPanel"));
    StepSeconds(0.6f);  // the menu curtain has opened
    Tap("Canvas/LevelPanel/Map/Panel0/Viewport/Content/Level1");
    EXPECT_TRUE(LevelData::Instance(world())->level == 1 &&
                LevelData::Instance(world())->currentSelectedLevel == 1);
    EXPECT_EQ(LevelData::Instance(world())->mainBGsprite, "Background");
    ASSERT_TRUE(ReachScene(kLevelScene, 120)) << "0.5 s of button, 0.6 s of curtain";
    Step();
    ASSERT_TRUE(Shown("Canvas/StartPanel"));
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    auto firstWaveFile = [&] {
        const std::string& file = world().FindObjectOfType<LevelLoader>()->lastLoad().file;
        return file.substr(file.rfind('/') + 1);
    };
    EXPECT_EQ(firstWaveFile(), "savefile1.xml");
    int hearts = GameData::gameInstance(world())->mainGameDB.heartCount;

    // The level's first wave is loaded from the map's wave number, and the player plays it out.
    auto* player = world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
    player->Drive(engine());
    eng::Ref<Autoplayer> ref = player;
    ASSERT_TRUE(StepUntil([&] { return ref->finished(); }, 60000));
    ASSERT_TRUE(ref->result()->won) << ref->result()->Json() << " moves " << play().movesNum << " bricks "
                                    << play().blockNum << " marbles " << play().projectedMarbleCount;
    ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/NextLevelPanel"); }, 300));
    auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
    ASSERT_TRUE(StepUntil([&] { return !end->counting(); }, 2000));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReachedLevel", 1), 2);
    // The first level's end shows no interstitial: the shipped cap skips levels.
    EXPECT_EQ(ads().shownPanel(), nullptr);

    Tap("Canvas/NextLevelPanel/NextButton");
    Tap("Canvas/NextLevelPanel/NextButton");  // a second press loads nothing more
    ASSERT_TRUE(StepUntil(
        [&] {
            return LevelData::Instance(world())->currentSelectedLevel == 2 && Shown("Canvas/StartPanel") &&
                   gm() != nullptr && gm()->currentLevel == LevelData::Instance(world())->level;
        },
        200));
    Step();  // the new scene's first frame builds its first wave
    auto level2 = LevelData::Instance(world())->Resolve(2);
    EXPECT_EQ(LevelData::Instance(world())->level, level2->firstWave);
    EXPECT_EQ(firstWaveFile(), "savefile" + std::to_string(level2->firstWave) + ".xml")
        << "level 2's first wave";
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.heartCount, hearts - 1)
        << "one heart for one next level";
}

TEST_F(Walkthrough, TheSplashPlaysItsCuesOnlyOnTheFirstPress) {
    LoadScene(kSplashScene);
    engine().PressAt({100, 100});
    Step();
    engine().Release();
    Step();
    engine().PressAt({100, 100});
    Step();
    engine().Release();
    Step();
    EXPECT_EQ(Played("UI Sound 1"), 1);
    EXPECT_EQ(Played("Curtain Open"), 1);
    EXPECT_TRUE(ReachScene(kMenuScene, 120));
}

}  // namespace
}  // namespace ps::test
