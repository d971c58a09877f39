// The relic collection screen (scene 4) on a scripted network clock: drops on the upgrade slot, the
// cycle's countdown, boosters, finished cycles and their reward.
#include "meta/draggable_relic.h"
#include "meta/on_container_drop.h"
#include "meta/timer_and_reward_script.h"
#include "meta_fixture.h"
#include "platform/anim/animator.h"
#include "platform/store/key_value_store.h"
#include "progress/relic_level_database.h"
#include "timekeeping/network_time.h"

namespace ps::test {
namespace {

const std::string kContent = "Canvas/Collection/Content";
const std::string kTimerText = kContent + "/Timer/TimerText";
const std::string kSlot = kContent + "/Slot";
const std::string kReward = kContent + "/RewardPanel";
// Numbers below 41 sit in the first tab's panel, those from 41 on in the second's, so Item(41) is
// under Panel1.
std::string Item(int n) {
    return kContent + (n < 41 ? "/Scroll/Panel0/Relic" : "/Scroll/Panel1/Relic") + std::to_string(n);
}

// Sets up cycles through the store and reads the result from the screen, the store and the relic
// table. The expected times follow from a cycle of four hours.
class RelicTimerTest : public MetaTest {
  protected:
    // A relic upgrading since `start` ("HH:MM:SS"), with or without the date beside it.
    void Upgrading(int relic, const std::string& start, const std::string& date = "2024-03-15",
                   std::map<std::string, int> more = {}) {
        more["currentRelicUpgrading"] = relic;
        // A relic is complete when its number is below the active one, so the active relic is
        // raised to at least the next: relic 3 gives 4, while a larger value passed in stays.
        more["currentActiveRelic"] =
            std::max(relic + 1, more.count("currentActiveRelic") ? more["currentActiveRelic"] : 0);
        std::map<std::string, std::string> strings{{"TimeNow", start}};
        if (!date.empty()) strings["TimeNowDate"] = date;
        Store(more, strings);
    }
    float Fill() { return Get<eng::ui::Image>(kContent + "/Timer/TimerCircle")->fillAmount; }
    // A key that was never written reads as -999, so expecting 0 here also demands that the game
    // stored the 0.
    int Record(const char* field) { return StoredInt(field); }
    DataBase& Relic(int n) { return *RelicLevelDatabase::relicDBins(world())->Relic(n); }
};

TEST_F(RelicTimerTest, CountdownTextAndFill) {
    // Without the companion date (a value stored by an earlier version) the start reads as today's.
    for (const char* date : {"2024-03-15", ""}) {
        SCOPED_TRACE(date);
        Boot();
        time().SetServerTime(Day15(11, 30, 0));
        Upgrading(1, "10:00:00", date);
        Open(kRelicScene);
        ASSERT_TRUE(Shown(kContent));
        // One and a half of the four hours have passed: 2:30 is left, and 1.5 / 4 fills 0.375 of
        // the circle.
        EXPECT_EQ(TextAt(kTimerText), "02 : 30");
        EXPECT_FLOAT_EQ(Fill(), 0.375f);
    }
}

// With relic 3 active, 1 and 2 are complete and may be dropped. The later drops must neither
// replace the relic nor restart its time.
TEST_F(RelicTimerTest, DroppingACompleteRelicStartsItsCycleOnce) {
    time().SetServerTime(Day15(10, 0, 0));
    Store({{"currentActiveRelic", 3}});
    Open(kRelicScene);
    // Relic 3 is the one being built: locked.
    auto* locked = Get<eng::ui::Button>(Item(3));
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->interactable);
    EXPECT_EQ(Get<eng::ui::Image>(Item(3) + "/Picture")->sprite.name(), "Lock");
    EXPECT_TRUE(Get<eng::ui::Button>(Item(2))->interactable);

    Drag(Item(1), kSlot);
    EXPECT_EQ(Record("currentRelicUpgrading"), 1);
    EXPECT_EQ(StoredString("TimeNow"), "10:00:00");
    EXPECT_EQ(StoredString("TimeNowDate"), "2024-03-15");
    EXPECT_TRUE(Shown(kSlot + "/RelicImage"));
    EXPECT_TRUE(Get<eng::Animator>(kContent + "/Timer")->GetBool("isRelicStarted"));
    EXPECT_EQ(Find(Item(1))->transform().parent()->gameObject()->name, "Panel0");  // back in its list

    // Ten minutes pass so that a restarted cycle would show: its stored start would be 10:10:00
    // and the countdown would not read 3:50.
    ServerAdvance(600);
    Drag(Item(2), kSlot);  // the slot is busy
    EXPECT_EQ(Record("currentRelicUpgrading"), 1);
    EXPECT_EQ(StoredString("TimeNow"), "10:00:00");
    Drag(Item(3), kSlot);
    EXPECT_EQ(Record("currentRelicUpgrading"), 1);
    EXPECT_EQ(TextAt(kTimerText), "03 : 50");
}

TEST_F(RelicTimerTest, TabsAndTheDetailImage) {
    time().SetServerTime(Day15(10, 0, 0));
    Store({{"currentActiveRelic", 3}});
    Open(kRelicScene);
    const std::string detail = kContent + "/Detail/RelicImage";
    EXPECT_FALSE(Shown(detail));
    Tap(Item(3));  // locked
    EXPECT_FALSE(Shown(detail));
    Tap(Item(2));
    ASSERT_TRUE(Shown(detail));
    EXPECT_EQ(Get<eng::ui::Image>(detail)->sprite.name(), "Relic2");
    EXPECT_TRUE(Get<eng::ui::Image>(detail)->sprite.valid());
    Tap(kContent + "/Tab1");
    EXPECT_TRUE(Shown(Item(41)));
    EXPECT_FALSE(Shown(Item(1)));
    EXPECT_EQ(Get<eng::ui::ScrollRect>(kContent + "/Scroll")->content->gameObject()->name, "Panel1");
    // Leaving the screen clears the detail image.
    Find("Canvas/Collection")->SetActive(false);
    Step();
    // Asks for the image's own flag, since under the inactive screen Shown would be false in
    // either case.
    EXPECT_FALSE(Find(detail)->activeSelf());
}

TEST_F(RelicTimerTest, ADropBeforeTheClockHasATimeIsIgnored) {
    time().SetOnline(false);
    Store({{"currentActiveRelic", 3}});
    Open(kRelicScene);
    EXPECT_FALSE(Shown(kContent));  // the screen shows the no-internet panel
    EXPECT_TRUE(Shown("Canvas/Collection/NoInternet"));
    // Forcing the content open gets past the panel, so the drop itself has to refuse when there is
    // no time to record as the start.
    Find(kContent)->SetActive(true);
    Step();
    Drag(Item(1), kSlot);
    EXPECT_EQ(Record("currentRelicUpgrading"), 0);
    EXPECT_EQ(StoredString("TimeNow"), "<absent>");
}

// Daily relics start at 41 and follow their own progress value: 43 makes 41 and 42 complete and
// leaves 43 locked, although the main value of 50 is higher.
TEST_F(RelicTimerTest, DailyRelicsCompletedEarlierCanBeDropped) {
    time().SetServerTime(Day15(10, 0, 0));
    // The main path far ahead must not unlock the first daily relics; the daily path has completed two.
    Store({{"currentActiveRelic", 50}, {"dailyChallenge_CurrentActiveRelic", 43}});
    Open(kRelicScene);
    Tap(kContent + "/Tab1");
    ASSERT_TRUE(Shown(Item(41)));
    EXPECT_TRUE(Get<eng::ui::Button>(Item(42))->interactable);
    EXPECT_FALSE(Get<eng::ui::Button>(Item(43))->interactable);
    Drag(Item(41), kSlot);
    EXPECT_EQ(Record("currentRelicUpgrading"), 41);

    Boot();
    // The restart keeps the store, so the 41 left by the drop is cleared by hand. With the daily
    // value at 41 no daily relic is complete yet.
    Store({{"currentActiveRelic", 50},
           {"dailyChallenge_CurrentActiveRelic", 41},
           {"currentRelicUpgrading", 0}});
    Open(kRelicScene);
    EXPECT_FALSE(Find(Item(41))->GetComponent<DraggableRelic>()->unlocked());
}

// A booster shortens the wait by moving the stored start back: 10:00 becomes 9:30, so at 11:30 two
// hours have passed and two are left. One use takes 5 boosters, 12 to 7.
TEST_F(RelicTimerTest, OneBoosterUseMovesTheCycleHalfAnHour) {
    time().SetServerTime(Day15(11, 30, 0));
    Upgrading(1, "10:00:00", "2024-03-15", {{"timeBoosterCount", 12}});
    Open(kRelicScene);
    Tap(kContent + "/BoosterButton");
    EXPECT_EQ(StoredString("TimeNow"), "09:30:00");
    EXPECT_EQ(TextAt(kTimerText), "02 : 00");
    EXPECT_EQ(Record("timeBoosterCount"), 7);  // saved at once
    EXPECT_EQ(TextAt(kContent + "/Timer/BoosterNum"), "7");
    Tap(kContent + "/BoosterButton");  // once per reward
    EXPECT_EQ(Record("timeBoosterCount"), 7);
    EXPECT_EQ(StoredString("TimeNow"), "09:30:00");
}

TEST_F(RelicTimerTest, ABoosterJustAfterMidnightKeepsItsDate) {
    time().SetServerTime(Day15(0, 20, 0, 1));
    Upgrading(1, "00:10:00", "2024-03-16", {{"timeBoosterCount", 5}});
    Open(kRelicScene);
    Tap(kContent + "/BoosterButton");
    EXPECT_EQ(StoredString("TimeNow"), "23:40:00");
    // The date has to go back with the time. A start at 23:40 on the 15th is 40 minutes before
    // 00:20 and leaves 3:20; with the old date it would lie in the future.
    EXPECT_EQ(StoredString("TimeNowDate"), "2024-03-15");
    EXPECT_EQ(TextAt(kTimerText), "03 : 20");
}

// Without a cycle there is no start to move, so the tap must spend nothing and leave the usage
// count at 0.
TEST_F(RelicTimerTest, BoostersAreKeptWithNothingUpgrading) {
    time().SetServerTime(Day15(11, 30, 0));
    Store({{"timeBoosterCount", 5}, {"currentActiveRelic", 3}});
    Open(kRelicScene);
    Tap(kContent + "/BoosterButton");
    EXPECT_EQ(Record("timeBoosterCount"), 5);
    EXPECT_EQ(StoredInt("TimeBoosterUsageCount", 0), 0);
    EXPECT_EQ(TextAt(kTimerText), "Ready!");
}

// The stored usage count of 1 would refuse the tap. Starting a cycle resets it, so the booster
// spends all 5 and moves the start to 9:30.
TEST_F(RelicTimerTest, ANewCycleClearsTheBoosterLock) {
    time().SetServerTime(Day15(10, 0, 0));
    Store({{"currentActiveRelic", 3}, {"TimeBoosterUsageCount", 1}, {"timeBoosterCount", 5}});
    Open(kRelicScene);
    Drag(Item(1), kSlot);
    Tap(kContent + "/BoosterButton");
    EXPECT_EQ(Record("timeBoosterCount"), 0);
    EXPECT_EQ(StoredString("TimeNow"), "09:30:00");
}

// The stored reward value goes from 0, nothing owed yet, to 1, owed, and 2, collected. Cycles are
// counted apart from it, so a relic can finish again without a second reward.
struct CycleCase {
    const char* name;
    int relic;
    int cyclesBefore;
    int cyclesAfter;
    bool usedUp;
    int rewardBefore;  // "RelicRewardCollected" + relic
    bool panel;
};

class RelicCycles : public RelicTimerTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(RelicCycles, FinishedCycleCountsAndOwesTheFirstReward) {
    const CycleCase& c = GetParam();
    // One second past the four hours, so the cycle is already over when the scene opens and is
    // settled in its first frames.
    time().SetServerTime(Day15(14, 0, 1));
    Upgrading(c.relic, "10:00:00", "2024-03-15",
              {{"RelicUseds" + std::to_string(c.relic), c.cyclesBefore},
               {"RelicRewardCollected" + std::to_string(c.relic), c.rewardBefore}});
    Open(kRelicScene);
    EXPECT_EQ(StoredInt("RelicUseds" + std::to_string(c.relic)), c.cyclesAfter);
    // The rarity sets how many cycles use a relic up: one for Common, two for Rare, three for
    // SuperRare. Rare relic 3 is therefore still usable after its first cycle.
    EXPECT_EQ(Relic(c.relic).isUsed, c.usedUp);
    EXPECT_EQ(Record("currentRelicUpgrading"), 0);
    EXPECT_EQ(Shown(kReward), c.panel);
    EXPECT_EQ(StoredInt("CurrentUpgradedRelic", 0), c.panel ? c.relic : 0);
    EXPECT_EQ(StoredInt("RelicRewardCollected" + std::to_string(c.relic)), c.panel ? 1 : c.rewardBefore);
    EXPECT_EQ(TextAt(kTimerText), "Ready!");
    EXPECT_FALSE(Shown(kSlot + "/RelicImage"));
    EXPECT_FALSE(Find(kSlot)->GetComponent<OnContainerDrop>()->isContainerInUse);
    EXPECT_FALSE(Get<eng::Animator>(kContent + "/Timer")->GetBool("isRelicStarted"));
    EXPECT_TRUE(Shown(Item(c.relic)));  // back in the list
}

// Relic 1 is Common, 3 Rare, 10 SuperRare.
INSTANTIATE_TEST_SUITE_P(Rarities, RelicCycles,
                         ::testing::Values(CycleCase{"CommonFirst", 1, 0, 1, true, 0, true},
                                           CycleCase{"RareFirst", 3, 0, 1, false, 0, true},
                                           CycleCase{"RareSecond", 3, 1, 2, true, 2, false},
                                           CycleCase{"SuperRareSecond", 10, 1, 2, false, 2, false},
                                           CycleCase{"SuperRareThird", 10, 2, 3, true, 2, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RelicTimerTest, TheRewardPaysOnceAndIsSavedAtOnce) {
    time().SetServerTime(Day15(9, 0, 0));
    Store({{"CurrentUpgradedRelic", 3},
           {"RelicRewardCollected3", 1},
           {"coinCount", 200},
           {"bombCount", 1},
           {"TimeBoosterUsageCount", 1},
           {"currentActiveRelic", 4}});
    Open(kRelicScene);
    ASSERT_TRUE(Shown(kReward));
    Tap(kReward + "/CollectButton");
    EXPECT_FALSE(Shown(kReward));
    // Relic 3 pays 250 coins, 2 bombs and 2 hammers.
    EXPECT_EQ(Record("coinCount"), 450);
    EXPECT_EQ(Record("bombCount"), 3);
    EXPECT_EQ(StoredInt("RelicRewardCollected3"), 2);
    EXPECT_EQ(StoredInt("CurrentUpgradedRelic"), 0);
    EXPECT_EQ(StoredInt("TimeBoosterUsageCount"), 0);
    // The button is hidden by now, so the method is called directly; with the reward value at 2 it
    // must add no coins.
    Find(kContent + "/Timer")->GetComponent<TimerAndRewardScript>()->CollectRelicReward();
    EXPECT_EQ(Record("coinCount"), 450);
}

// From 22:00 to 1:00 three hours pass, which fills 0.75 and leaves one. The further hour completes
// the four, and the cycle counts as finished.
TEST_F(RelicTimerTest, ACycleRunsOnAcrossMidnight) {
    time().SetServerTime(Day15(1, 0, 0, 1));
    Upgrading(1, "22:00:00", "2024-03-15");
    Open(kRelicScene);
    EXPECT_EQ(TextAt(kTimerText), "01 : 00");
    EXPECT_FLOAT_EQ(Fill(), 0.75f);
    ServerAdvance(3600);
    EXPECT_EQ(Record("currentRelicUpgrading"), 0);
    EXPECT_EQ(StoredInt("RelicUseds1"), 1);
}

TEST_F(RelicTimerTest, ACycleStartedMoreThanADayAgoIsOver) {
    // The same time of day a day later: by the time of day alone only an hour would have passed.
    time().SetServerTime(Day15(11, 0, 0, 1));
    Upgrading(1, "10:00:00", "2024-03-15");
    Open(kRelicScene);
    EXPECT_EQ(Record("currentRelicUpgrading"), 0);
    EXPECT_EQ(StoredInt("RelicUseds1"), 1);
}

TEST_F(RelicTimerTest, ARestartInTheMiddleResumesTheCycle) {
    time().SetServerTime(Day15(10, 0, 0));
    Store({{"currentActiveRelic", 3}});
    Open(kRelicScene);
    Drag(Item(2), kSlot);
    ServerAdvance(3600);
    EXPECT_EQ(TextAt(kTimerText), "03 : 00");

    // Nothing is stored by hand after the restart, so the relic, its start and the busy slot all
    // come from what the game saved. A slot that restored only the picture would accept relic 1
    // below.
    Boot();  // the service's clock runs on
    Open(kRelicScene);
    EXPECT_EQ(TextAt(kTimerText), "03 : 00");
    EXPECT_FALSE(Shown(Item(2)));  // still in the slot
    EXPECT_TRUE(Shown(kSlot + "/RelicImage"));
    Drag(Item(1), kSlot);
    EXPECT_EQ(Record("currentRelicUpgrading"), 2);
}

// The new-day flag is raised in the middle of a cycle; only elapsed time may end it, so relic and
// countdown stay as they were.
TEST_F(RelicTimerTest, ANewDayFinishesNoCycleEarly) {
    time().SetServerTime(Day15(11, 0, 0));
    Upgrading(1, "10:00:00");
    Open(kRelicScene);
    EXPECT_EQ(TextAt(kTimerText), "03 : 00");
    NetworkTime::Of(world()).isNewDay = true;
    Step();
    EXPECT_EQ(Record("currentRelicUpgrading"), 1);
    EXPECT_EQ(TextAt(kTimerText), "03 : 00");
}

// The four hours are over, yet this id has no table entry to count or pay from: the slot is
// emptied, a message is logged and no reward is shown.
TEST_F(RelicTimerTest, ARelicOutsideTheTableIsDroppedFromTheSlotWithoutACrash) {
    time().SetServerTime(Day15(14, 0, 1));
    Store({{"currentRelicUpgrading", 999}}, {{"TimeNow", "10:00:00"}});
    Open(kRelicScene);
    EXPECT_EQ(Record("currentRelicUpgrading"), 0);
    EXPECT_TRUE(log().Contains("relic 999 is not in the relic table"));
    EXPECT_FALSE(Shown(kReward));
}

// Six hundred frames run without a reading. The elapsed time stays unknown, so the cycle neither
// finishes nor counts; its count may never have been stored, hence the fallback of 0.
TEST_F(RelicTimerTest, OfflineTheCycleHoldsWhateverTheDeviceSays) {
    time().SetOnline(false);
    Upgrading(1, "10:00:00");
    Open(kRelicScene, 600);
    EXPECT_EQ(Record("currentRelicUpgrading"), 1);
    EXPECT_EQ(StoredInt("RelicUseds1", 0), 0);
}

}  // namespace
}  // namespace ps::test
