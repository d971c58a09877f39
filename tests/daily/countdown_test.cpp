/*
 * Checks the time-left labels on the two daily buttons against scripted server times. Each test
 * sets the reply first, since opening the scene sends the request, then steps frames and reads the
 * label text.
 */
#include "daily_fixture.h"
#include "platform/core/world.h"

namespace ps::test {
namespace {

constexpr const char* kGiftTimer = "Canvas/MenuButtons/DailyRewardButton/Timer";
constexpr const char* kChallengeTimer = "Canvas/MenuButtons/DailyChallengeButton/Timer";

using CountdownLabels = DailyTest;

TEST_F(CountdownLabels, ShowsHoursAndMinutesLeftInTheServerDay) {
    days->reply = "2025-01-02/13:53:20";
    Open({{"DailyDate", 20250102}});
    // From 13:53:20 to midnight is 10:06:40, and the seconds are dropped. A minute later 10:05:40
    // is left.
    EXPECT_EQ(TextOf(kGiftTimer), "10 : 06");
    EXPECT_EQ(TextOf(kChallengeTimer), "10 : 06");
    StepSeconds(60);
    EXPECT_EQ(TextOf(kGiftTimer), "10 : 05");
}

TEST_F(CountdownLabels, RestsAtZeroAfterMidnightUntilTheNewDaysReply) {
    days->reply = "2025-01-02/23:59:50";
    Open({{"DailyDate", 20250102}});
    // Counted after opening, so only the repeated requests are measured. Midnight comes 10 seconds
    // into the 20 stepped below.
    const int asked = days->requests;
    // Still the old day's reply for a while: the label holds at zero and never runs negative.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Step();
        ASSERT_EQ(TextOf(kGiftTimer).find('-'), std::string::npos) << TextOf(kGiftTimer);
    }
    EXPECT_EQ(TextOf(kGiftTimer), "0 : 00");
    EXPECT_GT(days->requests, asked);
    EXPECT_LE(days->requests, asked + 4);  // asked again every few seconds, not every frame
    days->reply = "2025-01-03/00:00:05";
    StepSeconds(11);
    // The reply leaves 23:59:55, so the label still reads 23 : 59 wherever in the 11 seconds it
    // arrived.
    EXPECT_EQ(TextOf(kGiftTimer), "23 : 59");
}

TEST_F(CountdownLabels, NoConnectionLocksBothButtons) {
    days->reply.reset();
    Open({{"DailyDate", 20250102}});
    EXPECT_FALSE(Interactable("Canvas/MenuButtons/DailyRewardButton"));
    EXPECT_FALSE(Interactable("Canvas/MenuButtons/DailyChallengeButton"));
}

}  // namespace
}  // namespace ps::test
