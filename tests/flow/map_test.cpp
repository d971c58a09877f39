// The menu's level map: locks, the automatic slide, the scroll memory, the heart gate and the choice of a
// level.
#include "flow/flow_services.h"
#include "flow/level_loading.h"
#include "flow/level_swiping.h"
#include "flow/level_unlock_system.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps::test {
namespace {

// Opens the menu's level map on a chosen stored progress and checks what it unlocks, shows,
// remembers and loads. Each test goes through OpenMap, which stores the values, loads the menu and
// taps through to the map, and then acts by taps, keys or direct calls. The map moves by itself
// while frames pass, so the time spent in the helpers counts in tests that expect a certain panel.
// Results are read from the buttons, the swiping component, the saved preferences and the level
// data.
class Map : public FlowTest {
  protected:
    // The values must be stored before the scene loads, since the menu reads them as it starts.
    // The 0.6 s let the map open after the tap.
    void OpenMap(std::map<std::string, int> stored) {
        Store(stored);
        LoadScene(kMenuScene);
        Tap("Canvas/Home/StartButton");
        StepSeconds(0.6f);
    }
    LevelUnlockSystem* Panel(int n) {
        return Find("Canvas/LevelPanel/Map/Panel" + std::to_string(n))->GetComponent<LevelUnlockSystem>();
    }
    LevelSwiping& Swiping() { return *Find("Canvas/LevelPanel")->GetComponent<LevelSwiping>(); }
    // Counts the buttons that can be pressed over all panels, so a level unlocked on the wrong
    // panel shows up as well.
    int Unlocked() {
        int n = 0;
        for (int p = 0; p < kMapPanels; ++p)
            for (auto& b : Panel(p)->levelButtons)
                n += b->interactable ? 1 : 0;
        return n;
    }
    // The panel number is part of the path, so it is worked out from the level: level 16 is the
    // first on the second panel and gives Panel1/Viewport/Content/Level16.
    std::string LevelPath(int level) {
        int p = MapPanelOf(level);
        return "Canvas/LevelPanel/Map/Panel" + std::to_string(p) + "/Viewport/Content/Level" +
               std::to_string(level);
    }
};

struct LockCase {
    int reached, unlocked, panel;
    const char* header;
    bool firstPanelFinished;
};

TEST_F(Map, LocksSlidesAndHeadersFollowTheReachedLevel) {
    // The edges of the map: the first level alone, the first level of the second panel, the last
    // level, and one past the last. At 146 all 145 levels are open and the map stays on panel 0,
    // while the header still shows 146.
    const LockCase cases[] = {{1, 1, 0, "001", false},
                              {16, 16, 1, "016", true},
                              {145, 145, 5, "145", true},
                              {146, 145, 0, "146", true}};
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.reached);
        TearDown();
        SetUp();
        OpenMap({{"ReachedLevel", c.reached}});
        StepSeconds(5.0f);  // five slides take 0.9 s each after the first
        EXPECT_EQ(Unlocked(), c.unlocked);
        EXPECT_EQ(Swiping().currentActiveLevelPanelNum, c.panel);
        auto* header = Find("Canvas/LevelPanel/Map/Panel0/LevelText")->GetComponent<eng::ui::Text>();
        EXPECT_EQ(header->text, c.header);
        auto* connected = Find("Canvas/LevelPanel/Map/Panel0/Connected")->GetComponent<eng::ui::Text>();
        // Compared for equality with the flag, so the word must be absent while the first panel is
        // unfinished as well as present afterwards.
        EXPECT_EQ(connected->text == "Connected", c.firstPanelFinished);
        int total = 0;
        for (int p = 0; p < kMapPanels; ++p)
            total += int(Panel(p)->levelButtons.size());
        // Fixes the size of the map, without which the count of 145 unlocked buttons would not
        // prove that every level is open.
        EXPECT_EQ(total, 145);
    }
}

TEST_F(Map, TheSlideToTheLastPanelTakesOnePanelAtOnceThenOneEvery0_9Seconds) {
    OpenMap({{"ReachedLevel", 145}});
    // The map started with the menu, 0.6 s and a tap ago: the first slide and the next wait are done.
    EXPECT_EQ(Swiping().currentActiveLevelPanelNum, 1);
    // Slightly more than one 0.9 s interval, so that frame rounding cannot leave the slide just
    // short. The next 2.7 s hold three more slides: 2 to 3, 4 and 5.
    StepSeconds(0.95f);
    EXPECT_EQ(Swiping().currentActiveLevelPanelNum, 2);
    StepSeconds(0.9f * 3);
    EXPECT_EQ(Swiping().currentActiveLevelPanelNum, 5);
    auto* right = Find("Canvas/LevelPanel/RightArrow")->GetComponent<eng::ui::Button>();
    StepSeconds(0.5f);
    EXPECT_FALSE(right->interactable) << "no panel after the last";
    Tap("Canvas/LevelPanel/LeftArrow");
    EXPECT_EQ(Swiping().currentActiveLevelPanelNum, 4);
    // From panel 4 the presses lead to 3, 2 and back to 3. Each key is held for three frames and
    // must move the map once; the frame after the release makes the second left arrow a new press.
    for (eng::KeyCode key : {eng::KeyCode::LeftArrow, eng::KeyCode::LeftArrow, eng::KeyCode::RightArrow}) {
        eng::Input::SetKey(key, true);
        Step(3);
        eng::Input::SetKey(key, false);
        Step();
    }
    EXPECT_EQ(Swiping().currentActiveLevelPanelNum, 3) << "the arrow keys move the map a panel a press";
}

struct ScrollCase {
    int stored;  // the scroll memory of the panel from level 16 before (-1: absent)
    int reached;
    int written;  // -1: still absent
};

TEST_F(Map, TheScrollMemoryMovesInStepsOfSixAndCatchesUpWithJumps) {
    // The memory of this panel takes the values 21, 27 and 33. Reached 22 writes 21, 23 leaves it
    // there and 28 moves it to 27. With nothing stored, 30 goes straight to 27 without stopping at
    // 21, and 20 is too early to write anything.
    const ScrollCase cases[] = {{-1, 22, 21}, {21, 23, 21}, {21, 28, 27},
                                {-1, 30, 27}, {-1, 20, -1}, {21, 35, 33}};
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.reached);
        TearDown();
        SetUp();
        std::map<std::string, int> stored{{"ReachedLevel", c.reached}};
        // The key is left out instead of being stored as -1, so the map meets a truly absent
        // value; the read below uses -1 as its default for the same reason.
        if (c.stored >= 0) stored["SixMultipleLevels16"] = c.stored;
        OpenMap(stored);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("SixMultipleLevels16", -1), c.written);
    }
}

TEST_F(Map, APressWithNoHeartOpensTheHeartPanelAndLoadsNothing) {
    OpenMap({{"heartCount", 0}, {"ReachedLevel", 3}});
    // The refused press still records level 2 as selected, but the wave to play must stay what it
    // was, so it is noted before the tap.
    int levelBefore = LevelData::Instance(world())->level;
    Tap(LevelPath(2));
    // Long enough for a load to show if the press had started one.
    StepSeconds(1.5f);
    EXPECT_TRUE(Shown("Canvas/HeartResetPanel"));
    EXPECT_TRUE(SceneIs(kMenuScene));
    EXPECT_EQ(LevelData::Instance(world())->level, levelBefore);
    EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, 2);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.heartCount, 0);
}

TEST_F(Map, ADoubleTapOnALevelLoadsItOnceAndSpendsNoHeart) {
    OpenMap({{"heartCount", 3}, {"ReachedLevel", 3}});
    Tap(LevelPath(3));
    // A different level on purpose: the selected level below then tells which tap won, and it must
    // be the first. Entering a level costs nothing, so all 3 hearts remain.
    Tap(LevelPath(2));
    ASSERT_TRUE(ReachScene(kLevelScene, 120));
    EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, 3);
    EXPECT_EQ(LevelData::Instance(world())->level, LevelData::Instance(world())->Resolve(3)->firstWave);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.heartCount, 3);
    int loads = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        loads += SceneIs(kLevelScene) ? 0 : 1;
    }
    EXPECT_EQ(loads, 0) << "no second load";
}

TEST_F(Map, ADailyLevelPastTheTablesOpensThroughTheLevelResolution) {
    OpenMap({{"ReachedLevel", 146}});
    LevelLoading* menu = LevelLoading::instance(world());
    ASSERT_NE(menu, nullptr);
    // The daily choice comes before the level, and the level data must still carry the daily mark
    // once the level scene is up.
    menu->DailyChallengeClicked();
    menu->DetermineLevel(5000);
    ASSERT_TRUE(ReachScene(kLevelScene, 120));
    // The expectation comes from Resolve itself, so the test holds when the tables change: it
    // checks that the menu went through the resolution, not which wave comes out. The result may
    // be empty and is checked before it is read.
    auto expected = LevelData::Instance(world())->Resolve(5000);
    ASSERT_TRUE(expected);
    EXPECT_EQ(LevelData::Instance(world())->level, expected->firstWave);
    EXPECT_EQ(LevelData::Instance(world())->subLevelCount, expected->subLevelCount);
    EXPECT_TRUE(LevelData::Instance(world())->isDailyChallenge);
}

TEST_F(Map, TheSettingsSwitchThePlayAidsAndShowTheStoredValues) {
    OpenMap({});
    Tap("Canvas/Header/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsPanel"));
    auto label = [&](const char* button) {
        return Find(std::string("Canvas/SettingsPanel/") + button + "/Label")
            ->GetComponent<eng::ui::Text>()
            ->text;
    };
    // With nothing stored, volleys are shown and symbols are off.
    EXPECT_EQ(label("AmmunitionButton"), "Volleys Shown");
    EXPECT_EQ(label("SymbolsButton"), "Symbols Off");
    Tap("Canvas/SettingsPanel/AmmunitionButton");
    Tap("Canvas/SettingsPanel/SymbolsButton");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ShowAmmunition", -1), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ColourBlindSymbols", -1), 1);
    EXPECT_EQ(label("AmmunitionButton"), "Volleys Hidden");
    EXPECT_EQ(label("SymbolsButton"), "Symbols On");
    // Stored values show when the panel opens again.
    Tap("Canvas/SettingsPanel/CloseButton");
    Tap("Canvas/Header/SettingsButton");
    EXPECT_EQ(label("AmmunitionButton"), "Volleys Hidden");
    EXPECT_EQ(label("SymbolsButton"), "Symbols On");
    // The second press writes 1 over the 0, so the switch is tried in both directions.
    Tap("Canvas/SettingsPanel/AmmunitionButton");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ShowAmmunition", -1), 1);
}

TEST_F(Map, TheBackKeyClosesTheTopPanelThenLeavesTheMapThenOpensTheQuitPanel) {
    OpenMap({});
    // One full press: down for two frames, then released for one. Holding the key must not count
    // as a second step back.
    auto back = [&] {
        eng::Input::SetKey(eng::KeyCode::Escape, true);
        Step(2);
        eng::Input::SetKey(eng::KeyCode::Escape, false);
        Step();
    };
    Tap("Canvas/Header/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsPanel"));
    // Pressed by screen position because the target is the area beside the panel, not a named
    // button.
    engine().PressAt({20, 300});  // the backdrop beside the panel
    Step();
    engine().Release();
    Step();
    EXPECT_FALSE(Shown("Canvas/SettingsPanel")) << "a press beside the panel closes it";
    EXPECT_FALSE(Shown("Canvas/Backdrop"));
    Tap("Canvas/Header/SettingsButton");
    back();
    EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
    EXPECT_FALSE(Shown("Canvas/Backdrop"));
    EXPECT_FALSE(Shown("Canvas/QuitPanel")) << "one press, one step back";
    EXPECT_TRUE(Shown("Canvas/LevelPanel"));
    back();
    EXPECT_FALSE(Shown("Canvas/LevelPanel"));
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
    EXPECT_FALSE(Shown("Canvas/QuitPanel"));
    back();
    ASSERT_TRUE(Shown("Canvas/QuitPanel"));
    back();
    EXPECT_FALSE(Shown("Canvas/QuitPanel")) << "the back key closes the quit panel too";
    // The key has just closed the quit panel, so it must be opened again before its button can be
    // tapped. Yes is observed as a recorded request, which lets the test go on and read it.
    back();
    Tap("Canvas/QuitPanel/YesButton");
    EXPECT_TRUE(FlowServices::Of(world()).quitRequested());
}

}  // namespace
}  // namespace ps::test
