/*
 * Checks what opening the daily scene does with the day the clock replies. A later day than the
 * stored one is booked, rearms the gift and moves the challenge on one level; the same day, an
 * earlier one or an unusable reply changes nothing. Each test sets the reply and the stored keys,
 * opens the scene, then compares the stored keys and the record, and in places the file on disk
 * and the buttons.
 */
#include "daily/daily_services.h"
#include "daily_fixture.h"
#include "platform/core/world.h"
#include "rules/level_data.h"

namespace ps::test {
namespace {

constexpr const char* kGift = "Canvas/MenuButtons/DailyRewardButton";
constexpr const char* kChallenge = "Canvas/MenuButtons/DailyChallengeButton";

// One row holds the state before the check and what must follow. Days are year, month and day in
// one number, so the reply 2025-01-02/10:00:00 is booked as 20250102.
struct DayCase {
    const char* name;
    int storedDay;  // 0: nothing stored (first run)
    const char* reply;
    int collected;
    // After the check:
    int day;
    int challengeLevel;
    int collectedAfter;
    bool giftInteractable;
    bool newDay;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

// The TEST_F cases below use this class without a parameter, so they must not call GetParam.
class DayCheck : public DailyTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayCheck, StoresTheDayRearmsTheGiftAndAdvancesTheChallengeOnce) {
    const DayCase& c = GetParam();
    days->reply = c.reply;
    std::map<std::string, int> stored{{"isRewardCollected", c.collected},
                                      {"DailyChallenge_ReachedLevel", 146},
                                      {"dailyChallenge_CurrentLevel", 10}};
    // The key is left out for 0, so a first run finds no day at all.
    if (c.storedDay != 0) stored["DailyDate"] = c.storedDay;
    Open(stored);
    EXPECT_EQ(Stored("DailyDate"), c.day);
    EXPECT_EQ(Stored("DailyChallenge_ReachedLevel"), c.challengeLevel);
    EXPECT_EQ(record().isRewardCollected, c.collectedAfter);
    EXPECT_EQ(OnDisk("isRewardCollected"), c.collectedAfter);
    EXPECT_EQ(Interactable(kGift), c.giftInteractable);
    EXPECT_EQ(DailyServices::Of(world()).isNewDay, c.newDay);
    // A new day moves the challenge's own level counter on by four, and saves it.
    const int currentLevel = c.newDay ? 14 : 10;
    EXPECT_EQ(record().dailyChallenge_CurrentLevel, currentLevel);
    EXPECT_EQ(OnDisk("dailyChallenge_CurrentLevel"), currentLevel);
    EXPECT_TRUE(Shown(kGift));
    EXPECT_TRUE(Shown(kChallenge));
    EXPECT_TRUE(Shown("Canvas/HeartPanel"));

    // The challenge button plays the day's level, on the first run too.
    Tap(kChallenge);
    EXPECT_EQ(world().activeSceneIndex(), 2);
    ASSERT_TRUE(LevelData::Instance(world()));
    EXPECT_EQ(LevelData::Instance(world())->currentSelectedLevel, c.challengeLevel);
    EXPECT_TRUE(LevelData::Instance(world())->isDailyChallenge);
}

// A first run books the day but is not a new day, so the challenge stays at 146. Missed days do
// not add up: from 20250101 to 20250110 it moves only to 147. A reply before the stored day,
// 20250102 against 20250105, keeps the later one.
INSTANTIATE_TEST_SUITE_P(
    Days, DayCheck,
    ::testing::Values(
        DayCase{"FirstRun", 0, "2025-01-02/10:00:00", 0, 20250102, 146, 0, true, false},
        DayCase{"NextDay", 20250101, "2025-01-02/10:00:00", 1, 20250102, 147, 0, true, true},
        DayCase{"GapOfNineDays", 20250101, "2025-01-10/08:00:00", 1, 20250110, 147, 0, true, true},
        DayCase{"SameDayAgain", 20250102, "2025-01-02/22:00:00", 1, 20250102, 146, 1, false, false},
        DayCase{"OverNewYear", 20241231, "2025-01-01/00:00:01", 1, 20250101, 147, 0, true, true},
        DayCase{"StoredDayLater", 20250105, "2025-01-02/10:00:00", 1, 20250105, 146, 1, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DayCheck, TwoNewDaysInARowReach148) {
    days->reply = "2025-01-02/10:00:00";
    Open({{"DailyDate", 20250101}, {"DailyChallenge_ReachedLevel", 146}});
    EXPECT_EQ(Stored("DailyChallenge_ReachedLevel"), 147);
    days->reply = "2025-01-03/09:00:00";
    Restart();
    // No keys are given, so this run goes on from the 147 and the day 20250102 that the first one
    // saved.
    Open();
    EXPECT_EQ(Stored("DailyChallenge_ReachedLevel"), 148);
    EXPECT_EQ(OnDisk("DailyChallenge_ReachedLevel"), 148);
    EXPECT_EQ(Stored("DailyDate"), 20250103);
}

TEST_F(DayCheck, WithoutHeartsTheChallengeButtonOfTheDailyScreenOpensNothing) {
    // No menu here: the daily room opens the level itself, by the same heart rule as the map.
    days->reply = "2025-01-02/10:00:00";
    // The stored day equals the reply's, so the level stays 147, the number the warning must name.
    Open({{"DailyDate", 20250102}, {"DailyChallenge_ReachedLevel", 147}, {"heartCount", 0}});
    ASSERT_TRUE(Shown(kChallenge));
    eng::LogCapture log;
    Tap(kChallenge);
    // Extra frames, so that a scene change begun by the tap would show.
    Step(3);
    EXPECT_EQ(world().activeSceneIndex(), kDailyScene);
    EXPECT_NE(LevelData::Instance(world())->currentSelectedLevel, 147);
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "no heart left to enter level 147"));
    EXPECT_EQ(record().heartCount, 0);
}

// The last reply is a later day with a space where the slash belongs, so it fails on its form
// alone.
TEST_F(DayCheck, NoConnectionOrAMalformedReplyWritesNothingAndHidesTheButtons) {
    for (std::optional<std::string> reply :
         {std::optional<std::string>{}, std::optional<std::string>{"<html>gateway timeout</html>"},
          std::optional<std::string>{"2025-01-03 10:00:00"}}) {
        SCOPED_TRACE(reply.value_or("no connection"));
        days->reply = reply;
        // Each reply gets a new engine, and Open writes the same keys again, so no round leans on
        // the one before.
        Restart();
        Open({{"DailyDate", 20250101}, {"DailyChallenge_ReachedLevel", 146}, {"isRewardCollected", 1}});
        EXPECT_EQ(Stored("DailyDate"), 20250101);
        EXPECT_EQ(Stored("DailyChallenge_ReachedLevel"), 146);
        EXPECT_EQ(record().isRewardCollected, 1);
        EXPECT_FALSE(Shown(kGift));
        EXPECT_FALSE(Shown(kChallenge));
        EXPECT_FALSE(Shown("Canvas/HeartPanel"));
    }
}

}  // namespace
}  // namespace ps::test
