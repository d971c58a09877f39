// The level controller over whole level runs: waves, the frontier, relic pieces, the win and the loss.
#include <cmath>
#include <fstream>

#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"
#include "play/trajectory_script.h"
#include "play_fixture.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps::test {
namespace {

// Runs whole levels and records what each frame showed. A test opens its waves, lets PlayThrough
// shoot until the end panels load, then reads the stored progress and the times and counts that
// Track gathered.
class Level : public PlayTest {
  protected:
    // Waves of one red brick at 1 hit straight above the aimer: one shot clears each.
    void Open(int firstWave, int waves, int frontier, int moves = 10) {
        // The range excludes its end: Open(4, 3, 4) writes waves 4, 5 and 6.
        for (int w = firstWave; w < firstWave + waves; ++w)
            WriteWave(w, {BrickAt("RedSquare", {0, 1})});
        LevelSetup setup;
        setup.firstWave = firstWave;
        setup.waves = waves;
        setup.moves = moves;
        // The frontier is the stored currentLevel. A run starting at it earns progress, while one
        // starting below it is a replay. The 50 coins are the base for the totals checked later.
        setup.stored = {{"currentLevel", frontier}, {"coinCount", 50}};
        OpenLevel(setup);
        StartPlay();
    }
    // Returns the live record by reference, so a value needed for comparison must be copied before
    // play goes on.
    MainGameData& stored() { return GameData::gameInstance(world())->mainGameDB; }
    // Aims from wherever the aimer stands now, almost straight up. ShootAt steps three frames
    // itself.
    void ShootUp() {
        eng::Vec3 a = aimer().transform().position();
        ShootAt({a.x + 0.01f, a.y + 3.f});
    }
    // Shoots at each wave as it comes until the level is won or `maxFrames` pass.
    void PlayThrough(int maxFrames = 6000) {
        // The limit counts passes of the loop, not frames: a pass that shoots takes three frames,
        // any other pass one. The end panels stop the loop early, and a level that never ends
        // leaves it without a failure, so callers assert endPanelsLoaded afterwards.
        for (int f = 0; f < maxFrames && gm().endPanelsLoaded() == 0; ++f) {
            // Play can be idle with no bricks left between waves; the block count keeps a move
            // from being spent on an empty field.
            if (play().marbleState == MarbleState::idle && play().blockNum > 0)
                ShootUp();
            else
                Step();
            // Runs once per pass, so a change during the three frames of a shot is dated at the
            // end of that shot.
            Track();
        }
    }
    // What the frames showed: when the piece display came and went, when the level was won.
    double pieceShownAt = -1, pieceTime = 0, wonAt = -1, panelsAt = -1;
    // Counts activations, not frames: it rises only when the display goes from hidden to shown.
    int pieceShows = 0;
    bool pieceShown = false;
    // Compares this pass with the last to find the edges of the piece display. Its time is added
    // only when the display goes away, so one still showing at the end is not in pieceTime. The
    // win and panel times keep their first value, with -1 meaning not seen yet.
    void Track() {
        bool shown = Shown("EarnedPiece");
        if (shown && !pieceShown) ++pieceShows, pieceShownAt = eng::Time::time();
        if (!shown && pieceShown) pieceTime += eng::Time::time() - pieceShownAt;
        pieceShown = shown;
        if (wonAt < 0 && Played("Victory Sound") > 0) wonAt = eng::Time::time();
        if (panelsAt < 0 && gm().endPanelsLoaded() > 0) panelsAt = eng::Time::time();
    }
};

TEST_F(Level, ThreeWavesAtTheFrontierEarnPiecesAdvanceTheFrontierAndWin) {
    Open(4, 3, 4);
    int reached = eng::PlayerPrefs::GetInt("ReachedLevel", 1);
    int progress = stored().currentRelicProgress;
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(Played("Victory Sound"), 1);
    EXPECT_EQ(Played("Relic Reward"), 3);
    EXPECT_EQ(pieceShows, 3);
    EXPECT_NEAR(pieceTime / 3, 2.0, 0.05);  // waitTimeForPentamino of scaled time each
    // Both moments are sampled once per pass, so the gap may be off by one frame of 1/60 second;
    // the tiny extra term absorbs floating-point error.
    EXPECT_NEAR(panelsAt - wonAt, 1.9, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(gm().playerAnim->IsInState("Won"));
    EXPECT_TRUE(Shown("GameFinishFX"));
    EXPECT_TRUE(Shown("Canvas/NextLevelPanel"));
    EXPECT_EQ(Played("Score Card"), 1);

    // The frontier moves one step for each wave cleared: 4 + 3 = 7.
    EXPECT_EQ(stored().currentLevel, 7);
    // Unlike currentLevel, this counts levels won, so three waves raise it by only one.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReachedLevel", 1), reached + 1);
    EXPECT_EQ(gm().piecesCollected, 3);
    EXPECT_EQ(stored().currentRelicProgress, progress + 3);
    // Both bar values are fractions of a relic of 8 pieces: the new one includes this level's 3
    // pieces, the previous one is where the bar stood before them.
    EXPECT_FLOAT_EQ(gm().relicSliderValue, float(progress + 3) / 8.f);
    EXPECT_FLOAT_EQ(gm().previousPiecesCollected, float(progress) / 8.f);
    EXPECT_TRUE(Shown("Canvas/WinBonusImage"));
    EXPECT_EQ(play().currentLevelCoinNum, 10);
    // The 50 coins stored by Open plus the 10 earned in this level.
    EXPECT_EQ(stored().coinCount, 60);
    EXPECT_EQ(stored().brokenBricksCount, 3);
    EXPECT_EQ(gm().activeWaveCount, 3);
    // The stored progress was written, not just changed in memory.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("currentLevel", 0), 7);
}

TEST_F(Level, WavesOneToThreeNeverShowAPiece) {
    Open(1, 3, 1);
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(pieceShows, 0);
    EXPECT_EQ(Played("Relic Reward"), 0);
    EXPECT_EQ(gm().piecesCollected, 0);
    EXPECT_EQ(stored().currentLevel, 4);
}

TEST_F(Level, AReplayedOldLevelPaysNoPieceNoBonusAndNoStatisticsButSavesCoins) {
    // Waves 4 and 5 lie well below the frontier of 20, so clearing them must leave it where it is.
    Open(4, 2, 20);
    int reached = eng::PlayerPrefs::GetInt("ReachedLevel", 1);
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(pieceShows, 0);
    EXPECT_EQ(Played("Relic Reward"), 0);
    EXPECT_EQ(stored().currentRelicProgress, 0);
    EXPECT_EQ(stored().currentLevel, 20);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReachedLevel", 1), reached);
    EXPECT_FALSE(Shown("Canvas/WinBonusImage"));
    EXPECT_EQ(play().currentLevelCoinNum, 0);
    EXPECT_EQ(stored().brokenBricksCount, 0);
    // The store is compared with the live count, since coins are kept even when a replay earns no
    // progress.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("coinCount", 0), play().coinNum);
}

TEST_F(Level, OutOfMovesWithBricksLeftOffersTheVideoThenTheLosingPanel) {
    // The brick stands far left of the aimer and takes 9 hits, so a single shot straight up cannot
    // clear the wave.
    WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4})});
    LevelSetup setup;
    setup.moves = 1;
    setup.minHits = setup.maxHits = 9;
    OpenLevel(setup);
    StartPlay();
    ShootUp();
    ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/GameOverPanel"); }, 600));
    EXPECT_EQ(play().movesNum, 0);
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    EXPECT_TRUE(Shown("Canvas/BlackScreen_UnTouch"));
    EXPECT_FALSE(Shown("Canvas/LoosingGamePanel"));
    // The video was asked for and paid: running out again shows the losing panel instead.
    Find("Canvas/GameOverPanel")->SetActive(false);
    // movesNum is still 0, so rearming canEnableGameOverPanel makes the next step run out of moves
    // again. With one video already counted, that second time must lead to the losing panel.
    gm().movesVideoNum = 1;
    play().canEnableGameOverPanel = true;
    Step();
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
    EXPECT_TRUE(Shown("Canvas/LoosingGamePanel"));
    EXPECT_TRUE(Shown("Canvas/HappyProImage"));
    EXPECT_GE(Stopped("Jet Pack"), 1);
}

TEST_F(Level, TheLastMoveClearingTheLastBrickWinsWithoutTheOutOfMovesPanel) {
    // The last argument leaves a single move, so running out and winning happen on the same shot.
    Open(1, 1, 1, 1);
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(play().movesNum, 0);
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
}

TEST_F(Level, AmmunitionIsDrawnFromOneToFourAndAgainAtEveryWave) {
    Open(1, 3, 1);
    std::vector<std::array<int, 4>> draws;
    // Copies the four stocks by value, so later shots do not alter a draw already recorded.
    auto now = [this] {
        return std::array<int, 4>{play().redClicked, play().blueClicked, play().yellowClicked,
                                  play().greenClicked};
    };
    draws.push_back(now());
    int wave = gm().activeWaveCount;
    for (int f = 0; f < 6000 && gm().endPanelsLoaded() == 0; ++f) {
        if (play().marbleState == MarbleState::idle && play().blockNum > 0) {
            ShootUp();
        } else {
            Step();
        }
        // The wave counter changes when a wave has been cleared, and the new stocks are read in
        // that same pass, before another shot can spend from them.
        if (gm().activeWaveCount != wave) {
            wave = gm().activeWaveCount;
            draws.push_back(now());
        }
    }
    // Three waves give four draws: the one at the start and one for each change of the counter,
    // including the change after the last wave.
    ASSERT_EQ(draws.size(), 4u);
    for (const auto& d : draws)
        for (int v : d) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 4);
        }
    // Red was spent on the first wave; the new wave's draw replaced it.
    EXPECT_EQ(play().redClicked, draws.back()[0]);
}

TEST_F(Level, ALevelBandsAmmunitionRangeReplacesTheControllersOwn) {
    WriteWave(1, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    // The upper bound is exclusive: a range of 7 to 8 can only give 7, so all four colours are
    // checked for exactly that number.
    setup.minGrenades = 7;
    setup.maxGrenades = 8;
    OpenLevel(setup);
    EXPECT_EQ(gm().minGrenades, 7);
    EXPECT_EQ(gm().maxGrenades, 8);
    for (int colour = 0; colour < 4; ++colour)
        EXPECT_EQ(*play().Ammunition(colour), 7) << colour;
}

// StartPlay is left out because it would hide the panel directly; here the press has to travel
// through the user interface to the button.
TEST_F(Level, TheStartControlReturnsPlayToIdleThroughTheUserInterface) {
    WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4})});
    OpenLevel({});
    Step();
    ASSERT_EQ(play().marbleState, MarbleState::UiMode);
    auto* rect = Find("Canvas/StartPanel/StartButton")->GetComponent<eng::ui::RectTransform>();
    // The button's own rectangle gives the point, so the test does not rely on a fixed screen
    // position.
    engine().PressAt(rect->screenRect().center());
    Step();
    // The press landed on a control: the play field did not see it.
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    // The control acts on release, which is why play was still in UiMode while it was held.
    Release();
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_FALSE(Shown("Canvas/StartPanel"));
    EXPECT_GE(Played("Jet Pack"), 2);  // the floor's at the start, and the closer's
}

TEST_F(Level, TheBackKeyPausesAndASecondPressResumes) {
    WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4})});
    OpenLevel({});
    StartPlay();
    // One full key stroke: down for a frame, then up for a frame, so that the next stroke is seen
    // as a new press.
    auto press = [&] {
        eng::Input::SetKey(eng::KeyCode::Escape, true);
        Step();
        eng::Input::SetKey(eng::KeyCode::Escape, false);
        Step();
    };
    ASSERT_TRUE(Shown("Canvas/GuidePanel")) << "level 1's guide";
    press();
    EXPECT_FALSE(Shown("Canvas/GuidePanel")) << "the first press closes what is open";
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    eng::Input::SetKey(eng::KeyCode::Escape, true);
    // Three frames with the key held must act as one press; acting on every held frame would open
    // the pause panel and close it again.
    Step(3);
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_TRUE(Shown("Canvas/BlackScreen_Touch"));
    eng::Input::SetKey(eng::KeyCode::Escape, false);
    Step();
    EXPECT_TRUE(Shown("Canvas/PausePanel")) << "held or let go, one press is one step";
    eng::Input::SetKey(eng::KeyCode::Escape, true);
    Step();
    eng::Input::SetKey(eng::KeyCode::Escape, false);
    // Resuming is not immediate, so the panel gets a second's worth of frames to go away.
    Step(60);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::idle);
}

TEST_F(Level, ThePieceDisplayShowsExactlyOnePiecePerActivation) {
    WriteWave(1, {BrickAt("RedSquare", {-2.5f, 4})});
    OpenLevel({});
    eng::GameObject* display = gm().LevelCompletionPentaminoGO.get();
    // Repeating the cycle shows that pieces do not pile up: each activation adds one child and
    // each deactivation removes it.
    for (int i = 0; i < 4; ++i) {
        display->SetActive(true);
        Step();
        EXPECT_EQ(display->transform().childCount(), 1);
        display->SetActive(false);
        Step();
        EXPECT_EQ(display->transform().childCount(), 0);
    }
}

TEST_F(Level, OnceTheRelicTableIsCompleteNoPieceIsBookedAndTheBarIsFull) {
    for (int w = 10; w < 12; ++w)
        WriteWave(w, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    setup.firstWave = 10;
    setup.waves = 2;
    // Relics are numbered from 1 and the table holds 64, so 65 means that every one is complete.
    setup.stored = {{"currentLevel", 10}, {"currentActiveRelic", 65}, {"currentRelicProgress", 0}};
    OpenLevel(setup);
    StartPlay();
    ASSERT_EQ(RelicLevelDatabase::relicDBins(world())->relicDB.size(), 64u);
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(pieceShows, 0);
    EXPECT_EQ(gm().piecesCollected, 0);
    EXPECT_EQ(stored().currentActiveRelic, 65);
    EXPECT_EQ(stored().currentLevel, 12);  // the frontier still advances
    EXPECT_EQ(stored().brokenBricksCount, 2);
    // The bar is emptied first, so the full value checked below can only come from the step that
    // follows. No moves with one block left is what makes that step run out of moves and fill it.
    gm().gameOverRelicProgressImage->fillAmount = 0;
    play().movesNum = 0;
    play().blockNum = 1;
    Step();
    EXPECT_FLOAT_EQ(gm().gameOverRelicProgressImage->fillAmount, 1.f);
}

TEST_F(Level, EveryDailyWaveShowsAPieceSilentlyAndTheWinAdvancesTheDailyRelic) {
    for (int w = 200; w < 202; ++w)
        WriteWave(w, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    setup.firstWave = 200;
    setup.waves = 2;
    setup.daily = true;
    // The main frontier is set far from the daily waves, so any change to it by the daily win
    // would show.
    setup.stored = {{"currentLevel", 3},
                    {"dailyChallenge_CurrentActiveRelic", 41},
                    {"dailyChallenge_CurrentRelicProgress", 0},
                    {"isDailyChallengeCompleted", 0}};
    OpenLevel(setup);
    StartPlay();
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(pieceShows, 2);
    EXPECT_EQ(Played("Relic Reward"), 0);
    EXPECT_EQ(Played("Victory Sound"), 0);
    // The display appears twice but 4 pieces are booked, so the daily amount does not equal the
    // number of displays.
    EXPECT_EQ(stored().dailyChallenge_CurrentRelicProgress, 4);
    EXPECT_EQ(gm().piecesCollected, 4);
    EXPECT_EQ(stored().isDailyChallengeCompleted, 1);
    EXPECT_EQ(stored().currentLevel, 3);  // the main frontier is not touched
    EXPECT_EQ(play().currentLevelCoinNum, 10);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

// A relic completes during play on exactly its size: it becomes ready to activate, the next relic starts
// at 0 and takes the following pieces. One stored past its size (as a record from elsewhere may be)
// never completes, however many pieces it gets.
struct RelicCase {
    // Also serves as the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    // Pieces already held by relic 1, whose size is 8, before three waves add one each.
    int startProgress;
    int activeAfter;
    int progressAfter;
    bool firstReady;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RelicCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the wave helpers and PlayThrough from Level, and each test gets its start and expected end
// from a RelicCase.
class RelicDuringPlay : public Level, public ::testing::WithParamInterface<RelicCase> {};

TEST_P(RelicDuringPlay, CompletesOnExactlyItsSize) {
    const RelicCase& c = GetParam();
    for (int w = 4; w < 7; ++w)
        WriteWave(w, {BrickAt("RedSquare", {0, 1})});
    LevelSetup setup;
    setup.firstWave = 4;
    setup.waves = 3;
    setup.stored = {
        {"currentLevel", 4}, {"currentActiveRelic", 1}, {"currentRelicProgress", c.startProgress}};
    OpenLevel(setup);
    StartPlay();
    // The cases are worked out for a size of 8. If the table changes, this stops the test before
    // the results below mislead.
    ASSERT_EQ(RelicLevelDatabase::relicDBins(world())->relicDB[0].NumberOfLevels, 8);
    PlayThrough();
    ASSERT_EQ(gm().endPanelsLoaded(), 1);
    EXPECT_EQ(stored().currentActiveRelic, c.activeAfter);
    EXPECT_EQ(stored().currentRelicProgress, c.progressAfter);
    EXPECT_EQ(RelicLevelDatabase::relicDBins(world())->relicDB[0].canBeActivated, c.firstReady);
    // The defaults of 0 here and -1 below match no expected value, so a key that was never written
    // fails the check.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("currentActiveRelic", 0), c.activeAfter)
        << "stored, not only in memory";
    EXPECT_EQ(eng::PlayerPrefs::GetInt("currentRelicProgress", -1), c.progressAfter);
}

// From 6, the waves give 7, then 8, which completes relic 1 and restarts at 0, then 1 for relic 2.
// From 9 they give 10, 11 and 12, never landing on 8, so relic 1 stays active.
INSTANTIATE_TEST_SUITE_P(Pieces, RelicDuringPlay,
                         ::testing::Values(RelicCase{"ReachesItsSizeOnTheSecondWave", 6, 2, 1, true},
                                           RelicCase{"AlreadyPastItsSize", 9, 1, 12, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ps::test
