// The screens as one game: the menu's ways to the relic area and collection, the store and the
// achievements and back, the hearts the flow spends refilling in the menu, the heart panels leading to the
// store, the level end's way to the relic area, the menu's daily challenge and its way to the daily gift and
// the lucky wheel, and no control of any scene without a handler.
#include <chrono>
#include <set>

#include "bot/autoplayer.h"
#include "daily/connection_establishment.h"
#include "daily/daily_level.h"
#include "flow/ads/local_ads_service.h"
#include "flow/level_end_panel.h"
#include "flow/level_exits.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "meta/relic_progress.h"
#include "meta/store_script.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_event.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "rules/level_data.h"
#include "timekeeping/fake_time_source.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"

namespace ps::test {
namespace {

// Builds a moment on one fixed day, 15 March 2024 in UTC, so At(10, 30) is half past ten that
// morning. The daily tests depend on this date: their stored day numbers 20240314 and 20240315 are
// the day before it and the day itself.
UtcTime At(int hh, int mm) {
    using namespace std::chrono;
    return UtcTime{sys_days{year{2024} / March / 15}} + hours{hh} + minutes{mm};
}

// Base for tests that start from stored values, open a screen and move on by taps, then compare
// what is shown, the live record and the saved preferences. The network clock is replaced by a
// fake one that stands at 10:00 when a test begins, so refills and daily events follow the test
// and not the machine's date.
class Wiring : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The plain pointer has to be taken before the move, which leaves `fake` empty. The
        // network clock gets the source itself, and the fixture keeps only a handle to steer it.
        auto fake = std::make_unique<FakeTimeSource>(&NetworkTime::Monotonic);
        time_ = fake.get();
        time_->SetServerTime(At(10, 0));
        NetworkTime::Of(world()).SetSource(std::move(fake));
    }
    // The time service reads `t` from now on and the game takes a fresh reading.
    void ServerAt(UtcTime t) {
        // The source is set before the refresh, otherwise the refresh would read the old time. The
        // two frames let the game act on the new reading before a test looks at the result.
        time_->SetServerTime(t);
        TimeManager::Refresh(world());
        Step(2);
    }
    // Opens the menu on a prepared save. The values are stored before the scene loads, so the
    // menu's start-up already sees them, and the wait leaves the screen ready for the first tap.
    void OpenMenu(const std::map<std::string, int>& stored) {
        Store(stored);
        LoadScene(kMenuScene);
        StepSeconds(0.6f);  // the curtain opens
    }
    // A missing object or text component gives a marker with the path in it and not a crash, so a
    // failed comparison says which path was wrong.
    std::string TextAt(const std::string& path) const {
        eng::GameObject* o = Find(path);
        auto* t = o != nullptr ? o->GetComponent<eng::ui::Text>() : nullptr;
        return t != nullptr ? t->text : "<no text at " + path + ">";
    }
    // A missing object, or one without a button, reads as false just like a disabled button. Only
    // a true result proves that the path exists.
    bool Interactable(const std::string& path) const {
        eng::GameObject* o = Find(path);
        auto* b = o != nullptr ? o->GetComponent<eng::ui::Button>() : nullptr;
        return b != nullptr && b->interactable;
    }
    // Gives the live record by reference, so a later call shows later changes. A test that
    // compares before and after must copy the value first, as the second gift's test does.
    MainGameData& record() { return GameData::gameInstance(world())->mainGameDB; }
    // The area is the game's own note of where the player is, kept apart from the loaded scene:
    // opening the relic area inside the menu changes it to RelicScene without a scene load.
    CurrentScene area() { return LevelData::Instance(world())->currentScene; }
    static std::string RelicItem(int n) {
        return "Canvas/Collection/Content/Scroll/Panel0/Relic" + std::to_string(n);
    }
    // Not owned: the source was handed to the network clock in SetUp, and each further SetUp
    // replaces this pointer with that of a new source.
    FakeTimeSource* time_ = nullptr;
};

TEST_F(Wiring, MenuToTheStoreBuyAHeartAndBackToTheMenu) {
    OpenMenu({{"heartCount", 2}, {"coinCount", 900}});
    Tap("Canvas/Home/StoreButton");
    ASSERT_TRUE(ReachScene(kStoreScene, 30)) << "the store opens at once";
    EXPECT_EQ(area(), CurrentScene::StoreScene);
    Step(2);
    auto* store = Find("Store")->GetComponent<StoreScript>();
    ASSERT_FALSE(store->heartCosts.empty());
    // Cost and size come from the store's first offer, so the test follows a change of prices as
    // long as 900 coins still pay for it.
    const int cost = store->heartCosts[0], hearts = store->heartCounts[0];
    EXPECT_EQ(TextAt("Canvas/Hearts/HeartText"), "2");

    Tap("Canvas/Scroll/Content/Hearts/Offer0");
    EXPECT_EQ(record().coinCount, 900 - cost);
    EXPECT_EQ(record().heartCount, 2 + hearts);
    // The default of -1 can't be a real heart count, so a value that was never saved can't pass
    // for a saved one.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("heartCount", -1), 2 + hearts) << "saved at once";

    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/Home/StartButton")) << "from the store the menu opens on its start screen";
    EXPECT_FALSE(Shown("Canvas/RelicArea"));
    EXPECT_EQ(area(), CurrentScene::LevelScene);
    EXPECT_EQ(TextAt("Canvas/Header/HeartText"), std::to_string(2 + hearts));
    EXPECT_EQ(TextAt("Canvas/Header/CoinText"), std::to_string(900 - cost));
}

TEST_F(Wiring, HeartsSpentByALevelRefillInTheMenusHeader) {
    Store({{"heartCount", 1}});
    OpenLevel(1);
    // Opening level 1 has used the single stored heart, so leaving for the menu arrives there with
    // none and the refill has a reason to start.
    Find("LevelFlow")->GetComponent<LevelExits>()->MenuScene();
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    Step(2);
    EXPECT_EQ(record().heartCount, 0);
    EXPECT_EQ(eng::PlayerPrefs::GetString("HeartTime", "<absent>"), "10:00:00")
        << "the refill starts in the menu on the network clock";
    StepSeconds(5.5f);  // the header's start-up wait for the clock
    // The refill counts from 10:00:00 and some seconds have run since, so a little less than 30
    // minutes remain. Only the hours and minutes are compared, because the seconds depend on the
    // frames stepped.
    EXPECT_EQ(TextAt("Canvas/Header/ResetText").substr(0, 4), "0H29");
    // Exactly 30 minutes after the stored start the refill is due. It takes the count from 0 to 5
    // in one go, not heart by heart.
    ServerAt(At(10, 30));
    EXPECT_EQ(record().heartCount, 5);
    EXPECT_EQ(TextAt("Canvas/Header/HeartText"), "5");
    EXPECT_EQ(TextAt("Canvas/Header/ResetText"), "Ready!!!");
}

TEST_F(Wiring, MenuToTheRelicAreaTheCollectionAndBack) {
    OpenMenu({{"currentActiveRelic", 3}, {"currentRelicProgress", 4}});
    Tap("Canvas/Home/RelicsButton");
    EXPECT_TRUE(Shown("Canvas/RelicArea"));
    EXPECT_FALSE(Shown("Canvas/Home"));
    EXPECT_EQ(area(), CurrentScene::RelicScene);
    const int needed = RelicLevelDatabase::relicDBins(world())->Relic(3)->NumberOfLevels;
    // The expected line is made by the game's own formatter from relic 3, progress 4 and the
    // table's size. The test therefore checks that the screens show the right numbers, not how the
    // sentence is worded.
    const std::string line = RelicProgress::ProgressLine(3, 4, needed);
    EXPECT_EQ(TextAt("Canvas/RelicArea/ProgressText"), line);
    EXPECT_FLOAT_EQ(Find("Canvas/RelicArea/ProgressBar/Fill")->GetComponent<eng::ui::Image>()->fillAmount,
                    4.f / float(needed));

    Tap("Canvas/RelicArea/CollectionButton");
    ASSERT_TRUE(ReachScene(kRelicCollectionScene, 30));
    Step(3);
    EXPECT_EQ(TextAt("Canvas/Collection/Building/Text"), line);
    // With relic 3 active, relic 2 is already complete and can be opened, while relic 3 is still
    // being built and can't. The pair checks both sides of that border.
    EXPECT_TRUE(Interactable(RelicItem(2)));
    EXPECT_FALSE(Interactable(RelicItem(3)));

    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/RelicArea")) << "back from the collection, the menu opens on the relic area";
    EXPECT_FALSE(Shown("Canvas/Home"));
    EXPECT_FALSE(Shown("Canvas/LevelPanel"));
    // Coming back loaded the menu anew, so its curtain gets its time to open again before the next
    // tap.
    StepSeconds(0.6f);
    Tap("Canvas/RelicArea/BackButton");
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
    EXPECT_FALSE(Shown("Canvas/RelicArea"));
    EXPECT_EQ(area(), CurrentScene::LevelScene);

    // The map has its own way to the relic area.
    Tap("Canvas/Home/StartButton");
    ASSERT_TRUE(Shown("Canvas/LevelPanel/RelicButton"));
    Tap("Canvas/LevelPanel/RelicButton");
    EXPECT_TRUE(Shown("Canvas/RelicArea"));
    EXPECT_FALSE(Shown("Canvas/LevelPanel"));
}

TEST_F(Wiring, PastTheMainPathsLastRelicTheRelicAreaSaysEveryRelicIsComplete) {
    // The number where the daily challenge's relics start is the first one past the main path, so
    // with it as the active relic nothing is left to build. The bar must then be full, though no
    // progress is stored.
    OpenMenu({{"currentActiveRelic", RelicLevelDatabase::DailyChallengeStartingRelicNum(world())}});
    Tap("Canvas/Home/RelicsButton");
    EXPECT_EQ(TextAt("Canvas/RelicArea/ProgressText"), "Every relic is complete");
    EXPECT_FALSE(Shown("Canvas/RelicArea/RelicImage"));
    EXPECT_FLOAT_EQ(Find("Canvas/RelicArea/ProgressBar/Fill")->GetComponent<eng::ui::Image>()->fillAmount, 1);
}

TEST_F(Wiring, MenuToTheAchievementsAndBack) {
    OpenMenu({});
    Tap("Canvas/Home/AchievementsButton");
    ASSERT_TRUE(ReachScene(kAchievementScene, 30));
    EXPECT_EQ(area(), CurrentScene::AchievementScene);
    Step(3);
    EXPECT_GT(Find("Canvas/Scroll/List")->transform().childCount(), 0) << "the goals are listed";
    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
    EXPECT_EQ(area(), CurrentScene::LevelScene);
}

TEST_F(Wiring, TheBackKeyLeadsBackFromEachScreenAndFromTheRelicArea) {
    // Presses the key for two frames and then lets it go for one. The release matters, since the
    // next call has to count as a new press, and the two frames show that a key held down still
    // takes only one step back.
    auto back = [&] {
        eng::Input::SetKey(eng::KeyCode::Escape, true);
        Step(2);
        eng::Input::SetKey(eng::KeyCode::Escape, false);
        Step();
    };
    OpenMenu({});
    const struct {
        const char* button;
        int scene;
    } screens[] = {{"Canvas/Home/StoreButton", kStoreScene},
                   {"Canvas/Home/AchievementsButton", kAchievementScene}};
    // Each pass has to end on the menu's start screen with the curtain open, because the next pass
    // taps a button there.
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.button);
        Tap(screen.button);
        ASSERT_TRUE(ReachScene(screen.scene, 30));
        Step(2);
        back();
        ASSERT_TRUE(ReachScene(kMenuScene, 30));
        StepSeconds(0.6f);
        EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
        EXPECT_FALSE(Shown("Canvas/QuitPanel"));
    }
    Tap("Canvas/Home/RelicsButton");
    Tap("Canvas/RelicArea/CollectionButton");
    ASSERT_TRUE(ReachScene(kRelicCollectionScene, 30));
    Step(2);
    back();
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    Step(2);
    ASSERT_TRUE(Shown("Canvas/RelicArea"));
    // The relic area is a panel of the menu, so this press must close the panel without any scene
    // load. A second step from the same press would go on from the start screen, which the quit
    // panel check would catch.
    back();
    EXPECT_FALSE(Shown("Canvas/RelicArea"));
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
    EXPECT_FALSE(Shown("Canvas/QuitPanel")) << "one press, one step back";
    EXPECT_EQ(area(), CurrentScene::LevelScene);
}

class WiringPlay : public Wiring {
  protected:
    // Set in the constructor, so the value is in place before SetUp runs and before any scene
    // loads.
    WiringPlay() { easyWaves_ = 12; }
    // From the map, plays `level` by the pointer to the end of the level-end panel's count-up.
    void PlayFromTheMap(int level) {
        Tap("Canvas/Home/StartButton");
        StepSeconds(0.6f);
        Tap("Canvas/LevelPanel/Map/Panel0/Viewport/Content/Level" + std::to_string(level));
        ASSERT_TRUE(ReachScene(kLevelScene, 120));
        Step();
        auto* player = world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(engine());
        eng::Ref<Autoplayer> ref = player;
        // The step limit turns a game that never ends into a failed test in place of a run that
        // hangs.
        ASSERT_TRUE(StepUntil([&] { return ref->finished(); }, 60000));
        ASSERT_TRUE(ref->result()->won);
        ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/NextLevelPanel"); }, 300));
        auto* end = Find("Canvas/NextLevelPanel")->GetComponent<LevelEndPanel>();
        ASSERT_TRUE(StepUntil([&] { return !end->counting(); }, 4000));
        // If an ad is up after the count-up, this waits until it closes, so that the caller's next
        // tap meets the level-end panel. With no ad it is true from the start.
        ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 400));
    }
};

TEST_F(WiringPlay, ARelicCompletedInPlayLeadsToTheRelicAreaAndPiecesEarnedShowThereAndInTheCollection) {
    // Level 2 (waves 4 to 6) at the frontier: each of its three waves earns a piece, the last one
    // completing relic 1.
    const int needed = 8;  // relic 1, from the relic table
    // Progress starts at 8 - 3 = 5, so the three waves take it to 6, 7 and 8. The last piece
    // completes relic 1, which leaves relic 2 active at 0.
    OpenMenu({{"ReachedLevel", 2}, {"currentLevel", 4}, {"currentRelicProgress", needed - 3}});
    // These two checks guard the sums above: if the relic's size or the level's number of waves
    // changes in the data, the test stops here and not at a puzzling count later.
    ASSERT_EQ(RelicLevelDatabase::relicDBins(world())->Relic(1)->NumberOfLevels, needed);
    ASSERT_EQ(LevelData::Instance(world())->Resolve(2)->subLevelCount, 3);
    PlayFromTheMap(2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(record().currentActiveRelic, 2);
    EXPECT_EQ(record().currentRelicProgress, 0);
    ASSERT_TRUE(Interactable("Canvas/NextLevelPanel/RelicButton")) << "the relic's button lights";
    // Read only after the win, so a heart spent on opening the level doesn't enter the comparison.
    const int hearts = record().heartCount;

    Tap("Canvas/NextLevelPanel/RelicButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/RelicArea")) << "the menu opens on the relic area";
    EXPECT_FALSE(Shown("Canvas/Home"));
    EXPECT_EQ(record().heartCount, hearts) << "the way to the relic area spends no heart";
    const int second = RelicLevelDatabase::relicDBins(world())->Relic(2)->NumberOfLevels;
    EXPECT_EQ(TextAt("Canvas/RelicArea/ProgressText"), RelicProgress::ProgressLine(2, 0, second));

    StepSeconds(0.6f);
    Tap("Canvas/RelicArea/CollectionButton");
    ASSERT_TRUE(ReachScene(kRelicCollectionScene, 30));
    Step(3);
    EXPECT_TRUE(Interactable(RelicItem(1))) << "the relic completed in play is in the collection";
    EXPECT_FALSE(Interactable(RelicItem(2)));

    // Back to the map, and level 3's three pieces go to relic 2.
    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    StepSeconds(0.6f);
    Tap("Canvas/RelicArea/BackButton");
    PlayFromTheMap(3);
    ASSERT_FALSE(HasFatalFailure());
    // Relic 2 stood at 0 after level 2, so level 3's three pieces give exactly 3.
    EXPECT_EQ(record().currentRelicProgress, 3);
    Tap("Canvas/NextLevelPanel/MenuButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
    Tap("Canvas/Home/RelicsButton");
    EXPECT_EQ(TextAt("Canvas/RelicArea/ProgressText"), RelicProgress::ProgressLine(2, 3, second));
    Tap("Canvas/RelicArea/CollectionButton");
    ASSERT_TRUE(ReachScene(kRelicCollectionScene, 30));
    Step(3);
    EXPECT_EQ(TextAt("Canvas/Collection/Building/Text"), RelicProgress::ProgressLine(2, 3, second));
}

TEST_F(Wiring, TheMapsHeartPanelLeadsToTheStore) {
    // With no hearts, the tap on the level must open the heart panel and not the level.
    OpenMenu({{"heartCount", 0}});
    Tap("Canvas/Home/StartButton");
    StepSeconds(0.6f);
    Tap("Canvas/LevelPanel/Map/Panel0/Viewport/Content/Level1");
    ASSERT_TRUE(Shown("Canvas/HeartResetPanel"));
    Tap("Canvas/HeartResetPanel/StoreButton");
    ASSERT_TRUE(ReachScene(kStoreScene, 30));
    EXPECT_EQ(area(), CurrentScene::StoreScene);
}

TEST_F(Wiring, TheLevelsHeartPanelLeadsToTheStoreWhereAHeartOpensTheLevelAgain) {
    Store({{"heartCount", 0}, {"coinCount", 500}});
    OpenLevel(1);
    // The replay is asked for with no heart left, so it has to end in the heart panel. The count
    // must stay at 0 and not drop to -1.
    Find("LevelFlow")->GetComponent<LevelExits>()->ReplayButton();
    Step();
    ASSERT_TRUE(Shown("Canvas/HeartPanel"));
    Tap("Canvas/HeartPanel/StoreButton");
    ASSERT_TRUE(ReachScene(kStoreScene, 120));
    EXPECT_EQ(record().heartCount, 0) << "none spent below zero";
    Step(2);
    Tap("Canvas/Scroll/Content/Hearts/Offer0");
    ASSERT_GT(record().heartCount, 0);
    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 30));
    StepSeconds(0.6f);
    Tap("Canvas/Home/StartButton");
    StepSeconds(0.6f);
    Tap("Canvas/LevelPanel/Map/Panel0/Viewport/Content/Level1");
    // The same tap that opens the heart panel for a player without hearts now has to lead into the
    // level, which shows that the purchase reached the map.
    EXPECT_FALSE(Shown("Canvas/HeartResetPanel"));
    EXPECT_TRUE(ReachScene(kLevelScene, 120));
}

// Controls of the power-ups, whose shots and purchase are not built yet; they are left out until they are.
// A control does something when it has a handler from code, or a call from content other than the click
// cue alone, and every call it has reaches its target's operation.
TEST_F(Wiring, TheMenusDailyChallengeOpensTodaysLevelThroughTheLevelOpener) {
    // Yesterday was the last day seen: today's check moves the challenge on by one.
    OpenMenu({{"heartCount", 3}, {std::string(kDailyDateKey), 20240314}});
    // Days are stored as one number, year then month then day: 2024, 03 and 15 make 20240315.
    // Opening the menu replaced yesterday's number with today's.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(kDailyDateKey), 0), 20240315) << "the network clock's day";
    EXPECT_EQ(DailyChallengeLevel(), kFirstDailyLevel + 1);
    EXPECT_TRUE(NetworkTime::Of(world()).isNewDay) << "the relic timer hears of the new day";
    ASSERT_TRUE(Shown("Canvas/Home/DailyChallengeButton"));
    Tap("Canvas/Home/DailyChallengeButton");
    ASSERT_TRUE(ReachScene(kLevelScene, 120)) << "the button's animation, then the curtain";
    EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, kFirstDailyLevel + 1);
    EXPECT_TRUE(LevelData::Instance(world())->isDailyChallenge);
}

TEST_F(Wiring, WithoutHeartsTheDailyChallengeOpensTheHeartPanel) {
    OpenMenu({{"heartCount", 0}, {std::string(kDailyDateKey), 20240315}});
    ASSERT_TRUE(Shown("Canvas/Home/DailyChallengeButton"));
    Tap("Canvas/Home/DailyChallengeButton");
    // The way into a level takes about 0.5 s of button and 0.6 s of curtain, so after 2 s a level
    // that was going to open would have done so. Still being in the menu means the tap was
    // refused.
    StepSeconds(2.f);
    EXPECT_TRUE(SceneIs(kMenuScene));
    EXPECT_TRUE(Shown("Canvas/HeartResetPanel"));
}

TEST_F(Wiring, WithoutANetworkDayTheDailyChallengeStaysHidden) {
    // Goes offline before the menu opens, so no reading of the day can arrive first. Without one
    // the button stays hidden and no day is saved, which the default of 0 shows.
    time_->SetOnline(false);
    OpenMenu({{"heartCount", 3}});
    StepSeconds(1.f);
    EXPECT_FALSE(Shown("Canvas/Home/DailyChallengeButton"));
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(kDailyDateKey), 0), 0);
}

TEST_F(Wiring, MenuToTheDailyGiftAndTheWheelAndBack) {
    OpenMenu({{"heartCount", 3}});
    Tap("Canvas/Home/DailyButton");
    ASSERT_TRUE(ReachScene(kDailyScene, 30));
    Step(3);
    EXPECT_TRUE(Shown("Canvas/WheelPanel"));
    EXPECT_TRUE(Shown("Canvas/MenuButtons/DailyRewardButton")) << "the day came from the network clock";
    Tap("Canvas/BackButton");
    ASSERT_TRUE(ReachScene(kMenuScene, 120));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/Home/StartButton"));
}

TEST_F(Wiring, TheSecondGiftsAdGoesThroughTheAdsServiceAndDealsOnce) {
    OpenMenu({{"heartCount", 3}});
    Tap("Canvas/Home/DailyButton");
    ASSERT_TRUE(ReachScene(kDailyScene, 30));
    Step(3);
    // The wheel panel is up when the scene opens, so it is put away before the gift button is
    // tapped.
    Find("Canvas/WheelPanel")->SetActive(false);
    Tap("Canvas/MenuButtons/DailyRewardButton");
    Step(2);
    // A copy and not a reference, since the live record changes with the picks.
    const MainGameData before = record();
    Tap("Canvas/GiftPanel/Box1");
    Tap("Canvas/GiftPanel/ClaimButton");
    ASSERT_TRUE(Shown("Canvas/GiftPanel/SecondGiftButton"));
    Tap("Canvas/GiftPanel/SecondGiftButton");
    // The house ad runs its time, then its reward event: a fresh deal for the second pick.
    ASSERT_TRUE(StepUntil([&] { return !Shown("Canvas/GiftPanel/SecondGiftButton"); }, 60 * 20));
    auto* gift = world().FindObjectOfType<ConnectionEstablishment>();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->secondGiftUsed);
    Tap("Canvas/GiftPanel/Box2");
    // Counts prizes whatever their kind: one power-up is 1 and five coins are 1. The division
    // holds from any starting sum, as adding 5 raises the quotient by exactly one, for example 3 /
    // 5 = 0 and 8 / 5 = 1.
    auto items = [](const MainGameData& r) {
        return r.hammerCount + r.xRayCount + r.bombCount + r.rainbowCount + r.timeBoosterCount +
               r.coinCount / 5;
    };
    EXPECT_EQ(items(record()) - items(before), 2) << "two picks, two prizes";
    // A box tapped again after the second pick pays nothing more.
    Tap("Canvas/GiftPanel/Box3");
    EXPECT_EQ(items(record()) - items(before), 2);
}

// Returns an empty string for a live button, or else the reason it is dead. count() covers content
// calls and code handlers together: with one content call, a count of 2 means code added a
// handler, while 1 leaves the decision to that call. A broken call is reported even when another
// handler works.
std::string Dead(const eng::ui::Button& button) {
    const auto calls = button.onClick.persistentCalls();
    bool acts = button.onClick.count() > int(calls.size());
    for (const auto& call : calls) {
        std::string problem = eng::ui::CheckPersistent(call);
        if (!problem.empty()) return problem;
        if (call.operation != "ButtonClickSound") acts = true;
    }
    return acts ? std::string() : "no handler that does something";
}

// Walks up from the object and puts each parent's name in front: StartButton, Home/StartButton,
// Canvas/Home/StartButton. The result has the form that Tap and Find take.
std::string PathOf(const eng::GameObject& o) {
    std::string path = o.name;
    for (const eng::Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

TEST_F(Wiring, EveryButtonOfEverySceneHasAHandlerThatDoesSomething) {
    // The list comes from the content, so a new scene is checked without a change here. The
    // minimum of seven keeps a short or empty list from passing unnoticed.
    std::vector<int> scenes;
    for (const auto& scene : engine().content().scenes())
        scenes.push_back(scene.buildIndex);
    ASSERT_GE(scenes.size(), 7u);
    for (int index : scenes) {
        SCOPED_TRACE("scene " + std::to_string(index));
        // Starts each scene from a fresh fixture, so nothing carries over from the one before. The
        // calls stay paired with the framework's own: its SetUp is closed by the first TearDown
        // here, and the last SetUp by its final TearDown.
        TearDown();
        SetUp();
        // Level 4 at the frontier, whose guide has a second line behind its next control.
        Store({{"ReachedLevel", 4}, {"currentLevel", 10}});
        if (index == kLevelScene) {
            OpenLevel(4);
        } else {
            // The services are created before the load, so that they exist when the scene's own
            // start-up runs.
            world().Instantiate("Services/Services", {}, {});
            world().Instantiate("Services/Clock", {}, {});
            world().Instantiate("Services/Ads", {}, {});
            LoadScene(index);
        }
        Step(10);
        // A scene that moved on by itself during the ten frames would have the wrong buttons
        // checked under this index.
        ASSERT_TRUE(SceneIs(index));
        if (index == kMenuScene) {
            StepSeconds(0.6f);
            Tap("Canvas/Home/StartButton");  // the map's level buttons are bound when it first shows
        }
        if (index == kAchievementScene) {
            // Every goal met, and the list shown again, so that each entry shows its claim button.
            for (int MainGameData::*field : MainGameData::storeOrder)
                record().*field = 100000;
            eng::GameObject* list = Find("Canvas/Scroll/List");
            list->SetActive(false);
            Step();
            list->SetActive(true);
            Step(3);
        }
        if (eng::GameObject* gift = Find("Canvas/MenuButtons/DailyRewardButton");
            gift != nullptr && index != kMenuScene) {
            // The gift's boxes are dealt, and bound, when its panel opens.
            Tap("Canvas/MenuButtons/DailyRewardButton");
            StepSeconds(1.f);
        }
        // Counted so that a scene where no button is found fails and doesn't pass with nothing
        // checked.
        int buttons = 0;
        for (const eng::ui::Button* button : world().FindObjectsOfType<eng::ui::Button>(true)) {
            std::string path = PathOf(*button->gameObject());
            ++buttons;
            // An EXPECT, so one run reports every dead button with its path and doesn't stop at
            // the first.
            EXPECT_EQ(Dead(*button), "") << path;
        }
        EXPECT_GT(buttons, 0);
    }
}

}  // namespace
}  // namespace ps::test
