// The ads component over the local ads service: keeping ads loaded with back-off, and every outcome of a
// shown ad, with the reward each show carries.
#include "flow/ads/home_screen.h"
#include "flow/ads/house_ad_panel.h"
#include "flow/ads/local_ads_service.h"
#include "flow/level_end_panel.h"
#include "flow/level_video_offers.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "progress/game_data.h"

namespace ps::test {
namespace {

// The constructor fills settingsJson_ because gtest calls SetUp after it, and SetUp writes the
// file. TearDown leaves the string alone, so a test that rebuilds the engine midway keeps the same
// settings.
class Ads : public FlowTest {
  protected:
    // Every ask shows an interstitial here: the deployment's cap has a test of its own.
    Ads() { settingsJson_ = R"({"interstitialEveryLevels": 1, "interstitialMinSeconds": 0})"; }
    // Dereferences the instance unchecked, so a scene must be open first; LoadScene with the menu
    // or OpenLevel both put the component in place.
    HomeScreen& home() { return *HomeScreen::instance(world()); }
    const std::string& rewarded() { return home().settings().rewardedAdUnitId; }
    const std::string& interstitial() { return home().settings().interstitialAdUnitId; }
    // A level run out of moves, its out-of-moves panel open, a rewarded ad loaded.
    void OutOfMoves() {
        OpenLevel(2);
        Tap("Canvas/StartPanel/StartButton");
        // Setting the count to zero replaces playing the level out; the game notices by itself and
        // opens the panel. The rewarded ad loads over several frames, so it gets a wait of its
        // own.
        play().movesNum = 0;
        ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/GameOverPanel"); }, 10));
        ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded()); }, 120));
    }
    bool Logged(const std::string& text) { return log_->Contains(text); }
};

TEST_F(Ads, FailedLoadsRetryAfterTwoToSixtyFourSecondsAndASuccessResetsTheDelay) {
    // The script has to be in place before the scene loads, because the first load is asked for as
    // the component starts. That is also why the unit is a literal: home() has no instance yet.
    ads().ScriptLoads("3f1c9a7e5b2d4c60", std::vector<LoadOutcome>(7, LoadOutcome::NoFill));
    LoadScene(kMenuScene);
    // The first loads: interstitial, rewarded, rewarded interstitial (a placeholder unit that never fills).
    ASSERT_TRUE(StepUntil([&] { return home().interstitialRetryAttempt == 1; }, 120));
    EXPECT_TRUE(Logged("Interstitial failed to load with error code: 204"));
    std::vector<double> delays;
    for (int attempt = 1; attempt <= 7; ++attempt) {
        // Read just after a failure, when nearly the whole delay remains; rounding hides the
        // frames already gone. The delay doubles from 2 s, so attempt 6 waits 64 s, and attempt 7
        // would wait 128 s but is held at 64.
        double wait = home().RetryIn(AdFormat::Interstitial);
        delays.push_back(std::round(wait));
        int loads = ads().loadsAsked(interstitial());
        // The wait is turned into frames at 60 a second with 10 to spare, so a 2 s delay gets
        // about 130.
        ASSERT_TRUE(StepUntil([&] { return ads().loadsAsked(interstitial()) > loads; }, int(wait * 60) + 10));
        // A load's answer comes after its request, so this is a second wait. Testing for a change
        // rather than for attempt + 1 also accepts the last round, where the eighth load fills and
        // the count drops from 7 to 0.
        ASSERT_TRUE(StepUntil([&] { return home().interstitialRetryAttempt != attempt; }, 120));
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(home().interstitialRetryAttempt, 0) << "the scripted failures ran out: a fill";
    EXPECT_TRUE(ads().IsReady(interstitial()));
}

TEST_F(Ads, AWatchedMovesVideoPaysExactlyTheRewardMovesOnce) {
    OutOfMoves();
    ads().ScriptShows({ShowOutcome::Watch});
    Tap("Canvas/GameOverPanel/WatchVideoButton");
    ASSERT_NE(ads().shownPanel(), nullptr);
    Step();
    EXPECT_EQ(eng::Time::timeScale(), 0.f) << "the game stands still under a rewarded ad";
    // The ad must run out while the time scale is 0, so its countdown can't hang on scaled time.
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    Step();
    EXPECT_EQ(play().movesNum, 5);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(Shown("Canvas/RewardPanel"));
    EXPECT_FALSE(Shown("Canvas/GameOverPanel"));
    EXPECT_TRUE(play().canEnableGameOverPanel);
    EXPECT_FALSE(play().isMovesRewardVideo);
    Tap("Canvas/RewardPanel/ReceiveButton");
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_FALSE(Shown("Canvas/RewardPanel"));

    // A later ad with no intent pays nothing.
    play().movesNum = 2;
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded()); }, 120));
    ads().ScriptShows({ShowOutcome::Watch});
    // Called directly, without the panel's button, so no reward has been asked for.
    home().ShowRewardedAd();
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    Step();
    EXPECT_EQ(play().movesNum, 2);
}

struct OutcomeCase {
    // The name labels failures through SCOPED_TRACE, and ready is whether a rewarded ad should be
    // loaded when the button is tapped. The no-fill row still scripts Watch, so an ad shown there
    // by mistake would pay and be caught.
    const char* name;
    bool ready;
    ShowOutcome outcome;
    const char* panelTemplate = nullptr;  // another panel template than the game's
};

TEST_F(Ads, NoFillDisplayFailureEarlyCloseAndAMissingPanelClearTheIntentAndPayNothing) {
    const OutcomeCase cases[] = {{"no fill", false, ShowOutcome::Watch},
                                 {"display failure", true, ShowOutcome::DisplayFail},
                                 {"early close", true, ShowOutcome::CloseEarly},
                                 {"panel template missing", true, ShowOutcome::Watch, "Ads/NoSuchPanel"}};
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Both changes go to the ads service of the engine just built, and before OpenLevel, so
        // that the first load and the first show already meet them.
        if (!c.ready) ads().ScriptLoads("8e2b6d4f1a3c5e70", {LoadOutcome::NoFill});
        if (c.panelTemplate != nullptr) ads().settings().panelTemplate = c.panelTemplate;
        OpenLevel(2);
        Tap("Canvas/StartPanel/StartButton");
        // A fixed second instead of a wait for readiness, since the no-fill row must be found not
        // ready.
        StepSeconds(1.0f);
        ASSERT_EQ(ads().IsReady(rewarded()), c.ready);
        play().movesNum = 0;
        ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/GameOverPanel"); }, 10));
        ads().ScriptShows({c.outcome});
        Tap("Canvas/GameOverPanel/WatchVideoButton");
        StepSeconds(4.0f);
        EXPECT_EQ(play().movesNum, 0);
        EXPECT_FALSE(play().isMovesRewardVideo);
        // The level's flag and the component's pending intent are separate state; either one left
        // behind could pay out on a later ad.
        EXPECT_EQ(home().pendingIntent(), RewardIntent::None);
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_TRUE(Shown("Canvas/GameOverPanel/NoVideoText")) << "the panel says so";
        EXPECT_TRUE(Shown("Canvas/GameOverPanel/RetryButton")) << "and keeps its ways out";

        // The next completed ad with no new request pays nothing: no stale flag.
        ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded()); }, 600));
        ads().ScriptShows({ShowOutcome::Watch});
        home().ShowRewardedAd();
        ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
        Step();
        EXPECT_EQ(play().movesNum, 0);
    }
}

TEST_F(Ads, ADoubleCoinVideoDoublesTheLevelCoinsAndCreditsTheFirstHalf) {
    Store({{"coinCount", 100}});
    OpenLevel(2);
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded()); }, 120));
    play().currentLevelCoinNum = 45;
    gm()->LoadEndPanels();
    auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
    ASSERT_TRUE(StepUntil([&] { return !end->counting(); }, 600));
    // The double-coin video needs a loaded rewarded ad and no other ad on screen.
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr && ads().IsReady(rewarded()); }, 600))
        << "the interstitial after the count-up";
    ads().ScriptShows({ShowOutcome::Watch});
    Tap("Canvas/NextLevelPanel/DoubleCoinButton");
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    Step();
    // The level's 45 coins double to 90, while the stored total goes from 100 to 145: at this
    // point only the first 45 have been credited.
    EXPECT_EQ(play().currentLevelCoinNum, 90);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.coinCount, 145);
    EXPECT_FALSE(Shown("Canvas/NextLevelPanel/DoubleCoinButton"));
    // The label climbs one coin at a time from 45 to 90. 45 coins at 5 frames each are 225 frames,
    // or 3.75 s, and the half second is margin.
    StepSeconds(45 * 5 / 60.f + 0.5f);  // each 0.07 s wait ends on the fifth frame
    EXPECT_EQ(Find("Canvas/NextLevelPanel/NextPanelCoinText")->GetComponent<eng::ui::Text>()->text, "90");
}

TEST_F(Ads, BothLevelFlagsRaisedPayOnlyTheMovesAndTheInterstitialShowsAndHides) {
    OutOfMoves();
    // Raises both flags by hand, which one button press would not do, to pin the order of
    // precedence: the moves are paid and the coin flag stays up, unspent.
    play().isMovesRewardVideo = true;
    play().isDoubleCoinRewardVideo = true;
    int coins = play().currentLevelCoinNum;
    ads().ScriptShows({ShowOutcome::Watch});
    home().ShowRewardedAd();
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    Step();
    EXPECT_EQ(play().movesNum, 5);
    EXPECT_EQ(play().currentLevelCoinNum, coins);
    EXPECT_TRUE(play().isDoubleCoinRewardVideo);

    ASSERT_TRUE(ads().IsReady(interstitial()));
    home().ShowInterstitial();
    ASSERT_NE(ads().shownPanel(), nullptr);
    auto* panel = ads().shownPanel()->GetComponent<HouseAdPanel>();
    // Find starts at the root objects, so the path begins with the panel's name as it is at run
    // time.
    const std::string close = ads().shownPanel()->name + "/Frame/CloseButton";
    // Find also returns inactive objects. This check proves that the button exists, so the next
    // one can only mean that it is hidden.
    ASSERT_NE(Find(close), nullptr);
    EXPECT_FALSE(Shown(close)) << "an interstitial closes after its countdown";
    EXPECT_GT(panel->secondsLeft(), 0.f);
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    Step();
    EXPECT_TRUE(Logged("Interstitial dismissed"));
    // One load at the start and one after the dismissal; a failed load in between would have
    // raised the count.
    EXPECT_EQ(ads().loadsAsked(interstitial()), 2) << "and is loaded again";
}

TEST_F(Ads, APersonClosingARewardedAdBeforeItsEndGetsNothingAndTheGameGoesOn) {
    // Without automatic closing the ad stays up until its button is tapped, which lets the test
    // choose the moment.
    ads().settings().autoClose = false;
    OutOfMoves();
    Tap("Canvas/GameOverPanel/WatchVideoButton");
    ASSERT_NE(ads().shownPanel(), nullptr);
    const std::string close = ads().shownPanel()->name + "/Frame/CloseButton";
    StepSeconds(1.0f);
    ASSERT_TRUE(Shown(close)) << "a rewarded ad may be closed at any time";
    Tap(close);
    Step();
    EXPECT_EQ(ads().shownPanel(), nullptr);
    EXPECT_EQ(play().movesNum, 0);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(Shown("Canvas/GameOverPanel/NoVideoText"));

    // Watched to its end, the same control closes it after the reward.
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded()); }, 120));
    Tap("Canvas/GameOverPanel/WatchVideoButton");
    // Long enough to outlast the ad's countdown.
    StepSeconds(5.2f);
    EXPECT_EQ(play().movesNum, 0) << "the reward comes with the close";
    Tap(ads().shownPanel()->name + "/Frame/CloseButton");
    Step();
    EXPECT_EQ(play().movesNum, 5);
}

TEST_F(Ads, ASecondAdsComponentRemovesItselfAndDoesNotInitialiseAgain) {
    LoadScene(kMenuScene);
    HomeScreen* first = HomeScreen::instance(world());
    ASSERT_NE(first, nullptr);
    Step(2);
    // The menu scene brings a component of its own each time it loads. The first one outlives the
    // change of scene, and the newcomer must go without asking for loads, hence one instance and
    // one load below.
    LoadScene(kMenuScene);
    Step(2);
    EXPECT_EQ(HomeScreen::instance(world()), first);
    EXPECT_EQ(world().FindObjectsOfType<HomeScreen>().size(), 1u);
    EXPECT_EQ(ads().loadsAsked(first->settings().interstitialAdUnitId), 1);
}

// The shipped defaults: not after every level; and a deployment's own cap and interval.
TEST(InterstitialCap, DefaultsSkipLevelsAndTheCapAndIntervalHold) {
    // Built without a settings file, so it holds the defaults. The checks are lower bounds, which
    // leaves room to raise the values without touching this test.
    DeploymentSettings defaults;
    EXPECT_GE(defaults.interstitialEveryLevels, 2);
    EXPECT_GE(defaults.interstitialMinSeconds, 60.f);
}

class CappedAds : public FlowTest {
  protected:
    CappedAds() { settingsJson_ = R"({"interstitialEveryLevels": 2, "interstitialMinSeconds": 30})"; }
};

TEST_F(CappedAds, EveryOtherAskShowsOneAndNeverWithinTheInterval) {
    LoadScene(kMenuScene);
    HomeScreen& home = *HomeScreen::instance(world());
    const std::string& unit = home.settings().interstitialAdUnitId;
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady(unit); }, 120));
    // Sees a shown ad out and waits for the next to load, so a later false comes from the cap or
    // the interval and not from an ad still loading. It uses EXPECT because gtest's ASSERT returns
    // void and can't stand in a lambda that returns bool.
    auto ask = [&] {
        home.ShowInterstitial();
        bool shown = ads().shownPanel() != nullptr;
        if (shown) {
            EXPECT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 600));
            EXPECT_TRUE(StepUntil([&] { return ads().IsReady(unit); }, 120));
        }
        return shown;
    };
    EXPECT_FALSE(ask()) << "the first level's end";
    EXPECT_TRUE(ask()) << "the second";
    EXPECT_FALSE(ask());
    EXPECT_FALSE(ask()) << "its turn, but within 30 s of the last";
    StepSeconds(30);
    // The fourth ask was refused by the interval but still used up its turn, so the fifth is an
    // off turn although the 30 s have passed, and the sixth shows.
    EXPECT_FALSE(ask());
    EXPECT_TRUE(ask()) << "its turn, and the interval passed";
}

}  // namespace
}  // namespace ps::test
