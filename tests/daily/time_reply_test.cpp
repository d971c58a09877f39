#include <gtest/gtest.h>

#include "daily/activate_daily_reward.h"
#include "daily/time_reply.h"

namespace ps {
namespace {

TEST(TimeReply, ReadsDayNumberAndTimeOfDay) {
    auto last = ParseTimeReply("2024-12-31/23:59:59");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->dayNumber, 20241231);
    EXPECT_EQ(last->time, "23:59:59");
    // 23 * 3600 + 59 * 60 + 59 = 86399, the last second of a day.
    EXPECT_EQ(last->secondsOfDay, 86399);
    auto next = ParseTimeReply("2025-01-01/00:00:00\n");  // a trailing line end is the script's
    ASSERT_TRUE(next);
    EXPECT_GT(next->dayNumber, last->dayNumber);
    EXPECT_EQ(next->date, "2025-01-01");
}

// What a reply may look like is one table, with the network clocks' reader (tests/meta/time_text_test.cpp).

TEST(TimeReply, FormatsAUtcMomentAsTheScriptDoes) {
    EXPECT_EQ(FormatTimeReply(0), "1970-01-01/00:00:00");
    // One second before 2025 begins in UTC; the next second must already carry day 20250101.
    EXPECT_EQ(FormatTimeReply(1735689599), "2024-12-31/23:59:59");
    EXPECT_EQ(ParseTimeReply(FormatTimeReply(1735689600))->dayNumber, 20250101);
}

TEST(Countdown, HoursAndTwoDigitMinutesNeverBelowZero) {
    struct Case {
        float left;
        const char* shown;
    };
    // 86399 - 50000 = 36399 s is 10 h and 399 s, so 6 whole minutes; leftover seconds are dropped.
    for (Case c : {Case{86399 - 50000, "10 : 06"}, Case{86399, "23 : 59"}, Case{3599, "0 : 59"},
                   Case{60, "0 : 01"}, Case{0, "0 : 00"}, Case{-1, "0 : 00"}, Case{-7200, "0 : 00"}})
        EXPECT_EQ(ActivateDailyReward::Countdown(c.left), c.shown) << c.left;
}

}  // namespace
}  // namespace ps
