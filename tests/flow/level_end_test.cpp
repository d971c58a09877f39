// The level scene's start panel, its end panel's count-up and its exits.
#include "flow/level_end_panel.h"
#include "flow/level_exits.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "game/game_app.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps::test {
namespace {

// Plays the level scene through its own buttons, or through direct calls to the game manager and
// the exits, and checks the stored data, the play state and the shown controls afterwards. A test
// puts its coins or hearts in the store before the level opens, acts, then steps frames until the
// outcome can be read. The helpers look their object up by path at each call and keep no pointer,
// because a test may reload the scene or rebuild the fixture between cases. The paths must match
// the object names in the scene.
class LevelFlow : public FlowTest {
  protected:
    MainGameData& stored() { return GameData::gameInstance(world())->mainGameDB; }
    LevelExits& exits() { return *Find("LevelFlow")->GetComponent<LevelExits>(); }
    // The object must exist and hold a Text on itself or below it; neither lookup is checked for
    // null.
    std::string Label(const std::string& path) {
        return Find(path)->GetComponentInChildren<eng::ui::Text>()->text;
    }
    bool Interactable(const std::string& path) {
        return Find(path)->GetComponent<eng::ui::Button>()->interactable;
    }
};

TEST_F(LevelFlow, TheBoosterPairsTakeAndGiveBackTheirOffers) {
    // 150 coins pay for one 100-coin offer and leave 50, too few for a second, so one purse shows
    // both a purchase and a refusal.
    Store({{"coinCount", 150}});
    OpenLevel(2);
    const StartUpPanelValues& v = gm()->startUpPanelValues;
    // The sums below rest on this price (150 - 100 = 50), so a retuned cost stops the test here
    // and not at a puzzling line further down.
    ASSERT_EQ(v.marblesOneCost, 100);
    // Taken before any tap, as the base from which both the gain and the refund are measured.
    int marbles = play().projectedMarbleCount, moves = play().movesNum;
    // In the order of the rows: Booster0 and Booster1 are the marble pair, Booster2 and Booster3
    // the moves pair.
    const int costs[] = {v.marblesOneCost, v.marblesTwoCost, v.movesOneCost, v.movesTwoCost};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Label("Canvas/StartPanel/Booster" + std::to_string(n)),
                  "Equip\n" + std::to_string(costs[n]) + " coins")
            << "the price shows before a press";

    Tap("Canvas/StartPanel/Booster0");
    // The price must leave the saved coins and the play's own count together; checking one would
    // miss the two drifting apart.
    EXPECT_EQ(stored().coinCount, 50);
    EXPECT_EQ(play().coinNum, 50);
    EXPECT_EQ(play().projectedMarbleCount, marbles + v.marblesOneValue);
    EXPECT_EQ(Label("Canvas/StartPanel/Booster0"), "Remove");
    EXPECT_FALSE(Interactable("Canvas/StartPanel/Booster1"));
    Tap("Canvas/StartPanel/Booster1");
    EXPECT_EQ(stored().coinCount, 50) << "the paired offer cannot be taken";

    Tap("Canvas/StartPanel/Booster2");  // 100 coins, 50 left: not enough
    EXPECT_TRUE(Shown("Canvas/StartPanel/NotEnoughCoinPanel"));
    EXPECT_EQ(play().movesNum, moves);
    Tap("Canvas/StartPanel/NotEnoughCoinPanel/OkButton");

    // The same button now gives the offer back: 50 + 100 = 150 coins, the marbles return to the
    // base and the paired row opens again.
    Tap("Canvas/StartPanel/Booster0");  // the refund
    EXPECT_EQ(stored().coinCount, 150);
    EXPECT_EQ(play().projectedMarbleCount, marbles);
    EXPECT_EQ(Label("Canvas/StartPanel/Booster0"), "Equip\n100 coins");
    EXPECT_TRUE(Interactable("Canvas/StartPanel/Booster1"));
    Tap("Canvas/StartPanel/Booster2");
    EXPECT_EQ(play().movesNum, moves + v.movesOneValue);
    EXPECT_EQ(stored().coinCount, 50) << "marbles and moves can both be taken";

    // Called directly, since no button carries these numbers: -1 and 4 lie just outside the rows 0
    // to 3, and 99 lies far outside. Neither taking nor removing may change coins or moves.
    for (int outside : {-1, 4, 99}) {
        gm()->StartUpFunctioning(outside);
        gm()->RemoveStartUpFunctioning(outside);
    }
    EXPECT_EQ(stored().coinCount, 50) << "only the four rows are offers";
    EXPECT_EQ(play().movesNum, moves + v.movesOneValue);
}

// The relic values are shares of a full bar; a relicAfter of 0 stands for a level without relic
// progress, which adds no bar steps to the expected time.
struct CountCase {
    int coins, pieces;
    float relicBefore, relicAfter;
    double interstitialAt;  // seconds after the panel opens
};

TEST_F(LevelFlow, TheCountUpTakesItsTimeAndAsksForTheInterstitialAfterIt) {
    // With nothing to count only the fixed waits remain: 0.7 + 0.3 + 2 = 3.0 s. Twelve coins add
    // 12 * 0.07 = 0.84 s, three pieces 0.21 s and the six bar steps 0.18 s, which makes 4.23 s.
    const CountCase cases[] = {{0, 0, 0, 0, 3.0},
                               {12, 3, 0.25f, 0.5f, 0.7 + 12 * 0.07 + 0.3 + 3 * 0.07 + 2 + 6 * 0.03}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.coins);
        // The framework calls SetUp before the body and TearDown after it, so this order keeps the
        // calls paired while giving each case a fixture of its own.
        TearDown();
        SetUp();
        OpenLevel(5);
        // The results are written straight into the play and the manager instead of being earned,
        // and must be in place before LoadEndPanels starts the count.
        play().currentLevelCoinNum = c.coins;
        gm()->piecesCollected = c.pieces;
        gm()->previousPiecesCollected = c.relicBefore;
        gm()->relicSliderValue = c.relicAfter;
        // Read with no frame between it and the opening, so the difference below is the panel's
        // own time.
        double opened = eng::Time::time();
        gm()->LoadEndPanels();
        auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
        // The time stays negative until the panel has asked, which makes it both the flag to wait
        // for and the value to check.
        ASSERT_TRUE(StepUntil([&] { return end->interstitialAskedAt() >= 0; }, 1200));
        // Each wait ends on a frame: up to one frame late.
        int waits = 3 + c.coins + c.pieces + (c.relicAfter > 0 ? 6 : 0);
        // The second case has 3 + 12 + 3 + 6 = 24 waits, so it may be off by 25 / 60 = 0.42 s; the
        // empty case has 3 and may be off by 4 / 60 = 0.07 s.
        EXPECT_NEAR(end->interstitialAskedAt() - opened, c.interstitialAt, (waits + 1) / 60.0);
        EXPECT_EQ(Find("Canvas/NextLevelPanel/NextPanelCoinText")->GetComponent<eng::ui::Text>()->text,
                  std::to_string(c.coins));
        EXPECT_EQ(Shown("Canvas/NextLevelPanel/PieceBurst"), c.pieces > 0);
        float fill = Find("Canvas/NextLevelPanel/RelicBar/Fill")->GetComponent<eng::ui::Image>()->fillAmount;
        if (c.relicAfter > 0) {
            // Accepts a fill from just under the target to about 0.1 above it: for 0.5, from 0.499
            // to 0.601.
            EXPECT_NEAR(fill, c.relicAfter + 0.05f, 0.051f);
        }
        // Neither 0 nor 0.5 is a complete relic, so the button must stay off in both cases.
        EXPECT_FALSE(Interactable("Canvas/NextLevelPanel/RelicButton"));
        EXPECT_TRUE(Shown("Canvas/NextLevelPanel/NextButton")) << "the panel leads on";
    }
}

TEST_F(LevelFlow, APressSkipsALongCountUpAndACompletedRelicLightsItsButton) {
    OpenLevel(5);
    play().currentLevelCoinNum = 300;
    gm()->piecesCollected = 1;
    gm()->previousPiecesCollected = 0.9f;
    // Exactly 1 is a completed relic; the next test goes past it and expects the opposite of the
    // button.
    gm()->relicSliderValue = 1;
    gm()->LoadEndPanels();
    // One second is far short of the 21 s that 300 coins need, so the press lands while the count
    // still runs.
    StepSeconds(1.0f);
    // No release follows: the press alone must end the count, and the text must then show the full
    // 300 instead of the number reached.
    engine().PressAt({270, 300});
    Step(3);
    auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
    EXPECT_FALSE(end->counting()) << "300 coins would count for 21 s";
    EXPECT_EQ(Find("Canvas/NextLevelPanel/NextPanelCoinText")->GetComponent<eng::ui::Text>()->text, "300");
    EXPECT_LE(Find("Canvas/NextLevelPanel/RelicBar/Fill")->GetComponent<eng::ui::Image>()->fillAmount, 1.0f);
    EXPECT_TRUE(Interactable("Canvas/NextLevelPanel/RelicButton"));
    EXPECT_TRUE(Shown("Canvas/NextLevelPanel/RelicGlow"));
    EXPECT_TRUE(Shown("Canvas/NextLevelPanel/RelicGlow/Cheer")) << "a completed relic is celebrated";
    // Two samples 0.3 s apart must differ. A pulse whose period divides 0.3 s would give equal
    // samples, so keep this in mind when changing its speed.
    const float before = Find("Canvas/NextLevelPanel/RelicGlow")->transform().localScale().x;
    StepSeconds(0.3f);
    EXPECT_NE(Find("Canvas/NextLevelPanel/RelicGlow")->transform().localScale().x, before) << "and pulses";
}

TEST_F(LevelFlow, ARelicGrownPastItsSizeFillsTheBarButLightsNoButton) {
    OpenLevel(5);
    gm()->piecesCollected = 1;
    gm()->previousPiecesCollected = 0.9f;
    gm()->relicSliderValue = 1.25f;
    gm()->LoadEndPanels();
    auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
    // The count must be over before the checks below: a button not yet lit would pass them too
    // early and prove nothing.
    ASSERT_TRUE(StepUntil([&] { return end->interstitialAskedAt() >= 0; }, 1200));
    EXPECT_FLOAT_EQ(Find("Canvas/NextLevelPanel/RelicBar/Fill")->GetComponent<eng::ui::Image>()->fillAmount,
                    1.f);
    EXPECT_FALSE(Interactable("Canvas/NextLevelPanel/RelicButton"));
    EXPECT_FALSE(Shown("Canvas/NextLevelPanel/RelicGlow"));
}

TEST_F(LevelFlow, AnExitFromPauseStillLoadsAndADoubleTapSpendsOneHeart) {
    // Three hearts tell the outcomes apart: one exit leaves 2, an exit run twice would leave 1.
    Store({{"heartCount", 3}});
    OpenLevel(2);
    Tap("Canvas/StartPanel/StartButton");
    Tap("Canvas/BottomBar/PauseButton");
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    StepSeconds(0.4f);  // the pop-in
    Tap("Canvas/PausePanel/MenuButton");
    Tap("Canvas/PausePanel/MenuButton");
    // The pause set the scale to 0 and the exit must put it back, or a wait on scaled time would
    // never end.
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    EXPECT_EQ(stored().heartCount, 2);
}

// Both exits that need a heart are refused at zero: the scene stays, and the count stays at 0
// instead of falling to -1.
TEST_F(LevelFlow, HeartsStopAtZeroAndAReplayWithoutOneOpensTheHeartPanel) {
    Store({{"heartCount", 0}});
    OpenLevel(2);
    exits().ReplayButton();
    // The scene has not changed at the moment of the call in either case; the second gives a
    // wrongly started load time to show.
    StepSeconds(1.0f);
    EXPECT_TRUE(SceneIs(kLevelScene));
    EXPECT_TRUE(Shown("Canvas/HeartPanel"));
    exits().NextLevel();
    StepSeconds(1.0f);
    EXPECT_TRUE(SceneIs(kLevelScene));
    EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, 2)
        << "a refused next level chooses nothing";
    Tap("Canvas/HeartPanel/MapButton");  // to the map spends none
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    EXPECT_EQ(stored().heartCount, 0);
    EXPECT_EQ(LevelData::Instance(world())->currentScene, CurrentScene::LevelScene);
}

TEST_F(LevelFlow, EachExitSpendsOrKeepsAHeartAndGoesWhereItSays) {
    struct ExitCase {
        const char* name;
        void (LevelExits::*exit)();
        int scene, heartsLeft;
        CurrentScene area;
    };
    // Menu, replay and load level cost one of the three hearts; reset, relic and store cost none.
    // The relic exit goes to the menu scene too, so only its area tells it from the others.
    const ExitCase cases[] = {
        {"menu", &LevelExits::MenuScene, kMenuScene, 2, CurrentScene::LevelScene},
        {"replay", &LevelExits::ReplayButton, kLevelScene, 2, CurrentScene::LevelScene},
        {"load level", &LevelExits::LoadLevel, kMenuScene, 2, CurrentScene::LevelScene},
        {"reset", &LevelExits::ResetLevel, kMenuScene, 3, CurrentScene::LevelScene},
        {"relic", &LevelExits::TransitionToRelicScene, kMenuScene, 3, CurrentScene::RelicScene},
        {"store", &LevelExits::StoreScene, kStoreScene, 3, CurrentScene::StoreScene}};
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Store({{"heartCount", 3}});
        OpenLevel(2);
        // Stops the clock as a pause would, so that each exit is tried from the hardest state and
        // not just the one with a pause button.
        eng::Time::SetTimeScale(0);
        (exits().*c.exit)();
        Step();
        // Checked one frame after the call and before the wait for the scene: the heart is spent
        // on leaving, not on arrival.
        EXPECT_EQ(stored().heartCount, c.heartsLeft);
        // The scene number is the same before and after a replay, so ReachScene could not tell the
        // reload. The object is looked up in each round of the wait because a reload replaces it.
        if (c.scene == kLevelScene) {
            // The same scene again: it is in place once a fresh start panel shows.
            ASSERT_TRUE(
                StepUntil([&] { return !Find("LevelFlow")->GetComponent<LevelExits>()->leaving(); }, 120));
        } else {
            ASSERT_TRUE(ReachScene(c.scene, 120));
        }
        EXPECT_EQ(LevelData::Instance(world())->currentScene, c.area);
    }
}

TEST_F(LevelFlow, ALevelOfSixWavesShowsSixIndicators) {
    // The shipped tables end at four waves a level; a designer's table may give six.
    GameApp::OpenLevelIn(world(), 2);
    // Replaced after the call that opens the level and before the next frame, so that the
    // indicators are made for six waves.
    LevelData::Instance(world())->subLevelCount = 6;
    Step();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Shown("Canvas/TopBar/WaveIndicators/Wave" + std::to_string(i))) << i;
    // The second half takes the level's own count from the tables: with four waves, Wave0 to Wave3
    // show and Wave4 and Wave5 do not.
    TearDown();
    SetUp();
    OpenLevel(2);
    int waves = LevelData::Instance(world())->subLevelCount;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Shown("Canvas/TopBar/WaveIndicators/Wave" + std::to_string(i)), i < waves) << i;
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

TEST_F(LevelFlow, NextGoesToTheFollowingMapLevelAndToTheMenuAfterTheMapOrADailyLevel) {
    struct NextCase {
        int level;
        int scene, selectedAfter;
    };
    // Level 2 leads to 3. 145 is the last level on the map and 150 lies past it, so both go to the
    // menu and leave the selected level as it was. Each of the three costs one heart, 2 to 1.
    const NextCase cases[] = {{2, kLevelScene, 3}, {145, kMenuScene, 145}, {150, kMenuScene, 150}};
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        Store({{"heartCount", 2}});
        OpenLevel(c.level);
        exits().NextLevel();
        if (c.scene == kMenuScene) {
            ASSERT_TRUE(ReachScene(kMenuScene, 120));
        } else {
            ASSERT_TRUE(
                StepUntil([&] { return !Find("LevelFlow")->GetComponent<LevelExits>()->leaving(); }, 120));
            // The level field holds the number of a wave, not of a map level, so it is compared
            // with the first wave that level 3 resolves to.
            EXPECT_EQ(LevelData::Instance(world())->level,
                      LevelData::Instance(world())->Resolve(3)->firstWave);
        }
        EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, c.selectedAfter);
        EXPECT_EQ(stored().heartCount, 1);
    }
}

}  // namespace
}  // namespace ps::test
