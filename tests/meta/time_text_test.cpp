/*
 * Pins down how times are read and written as text. The replies of the time script must match one
 * strict form, while ISO stamps may carry any offset and are converted to UTC. The results are
 * then checked through the day number, which orders dates as plain integers, and through the text
 * forms used for storing. Failed parses give an empty result rather than a default time.
 */
#include <gtest/gtest.h>

#include "timekeeping/time_text.h"

namespace ps {
namespace {

using namespace std::chrono;

UtcTime Utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return UtcTime{sys_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} + seconds{ss};
}

// A reply and whether it is accepted. The accepted ones all spell the same instant, so the test
// compares them with one fixed value; a single line end is tolerated, two are not.
struct ReplyCase {
    const char* name;
    const char* reply;
    bool accepted;
};

class TimeScriptReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TimeScriptReply, IsReadStrictly) {
    auto parsed = ParseTimeScriptReply(GetParam().reply);
    EXPECT_EQ(parsed.has_value(), GetParam().accepted) << GetParam().reply;
    if (parsed) {
        EXPECT_EQ(*parsed, Utc(2024, 3, 15, 14, 5, 9));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TimeScriptReply,
    ::testing::Values(ReplyCase{"Plain", "2024-03-15/14:05:09", true},
                      ReplyCase{"TrailingNewline", "2024-03-15/14:05:09\n", true},
                      ReplyCase{"TrailingCrLf", "2024-03-15/14:05:09\r\n", true},
                      ReplyCase{"TwoNewlines", "2024-03-15/14:05:09\n\n", false},
                      ReplyCase{"UnpaddedDate", "2024-3-5/14:05:09", false},
                      ReplyCase{"UnpaddedTime", "2024-03-15/4:05:09", false},
                      ReplyCase{"HtmlPage", "<html><body>502 Bad Gateway</body></html>", false},
                      ReplyCase{"Empty", "", false}, ReplyCase{"Month13", "2024-13-15/14:05:09", false},
                      ReplyCase{"February30", "2024-02-30/14:05:09", false},
                      ReplyCase{"Hour24", "2024-03-15/24:00:00", false},
                      ReplyCase{"Minute60", "2024-03-15/14:60:09", false},
                      ReplyCase{"LeadingSpace", " 2024-03-15/14:05:09", false},
                      ReplyCase{"TwoSlashes", "2024-03-15/14:05:09/", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TimeText, DayNumbersGrowAcrossTheYearEnd) {
    auto last = ParseTimeScriptReply("2024-12-31/23:59:59");
    ASSERT_TRUE(last);
    // Year, month and day are packed as decimal digits: 2024 * 10000 + 12 * 100 + 31. One second
    // later gives 20250101, still larger, so the numbers can be compared across a year end.
    EXPECT_EQ(DayNumber(*last), 20241231);
    EXPECT_EQ(TimeOfDayText(*last), "23:59:59");
    EXPECT_EQ(DayNumber(*last + seconds{1}), 20250101);
    EXPECT_GT(DayNumber(*last + seconds{1}), DayNumber(*last));
    EXPECT_TRUE(ParseTimeScriptReply("2024-02-29/00:00:00"));  // a leap day
    EXPECT_FALSE(ParseTimeScriptReply("2023-02-29/00:00:00"));
}

TEST(TimeText, IsoStampsAreTurnedIntoUtc) {
    auto t = ParsePublicTimeReply(R"({"abbreviation": "PKT", "datetime": "2024-03-15T01:30:00+05:00"})");
    ASSERT_TRUE(t);
    // 01:30 at +05:00 is 20:30 UTC of the day before, so the date changes along with the hour.
    EXPECT_EQ(FixedDateTimeText(*t), "03/14/2024 20:30:00");
    EXPECT_EQ(DayNumber(*t), 20240314);
    // Fractions of a second are dropped, which makes this equal to the whole-second stamp.
    EXPECT_EQ(ParseIsoDateTime("2024-03-14T20:30:00.123456Z"), t);
    EXPECT_EQ(ParseIsoDateTime("2024-03-14T15:30:00-05:00"), t);
    EXPECT_FALSE(ParseIsoDateTime("2024-03-14T20:30:00"));  // no offset: no way to know the instant
    EXPECT_FALSE(ParseIsoDateTime("2024-03-14T20:30:00+5"));
    EXPECT_FALSE(ParsePublicTimeReply(R"({"datetime": 5})"));
    EXPECT_FALSE(ParsePublicTimeReply("<html></html>"));
}

TEST(TimeText, StoredFormsRoundTrip) {
    UtcTime t = Utc(2024, 3, 15, 9, 30, 0);
    EXPECT_EQ(FixedDateTimeText(t), "03/15/2024 09:30:00");
    EXPECT_EQ(ParseFixedDateTime(FixedDateTimeText(t)), t);
    EXPECT_EQ(ParseDate(DateText(t)), floor<days>(t));
    EXPECT_EQ(ParseTimeOfDay("09:30:00"), 9 * 3600 + 30 * 60);
    // A one-digit hour is accepted here, unlike in the time script's reply.
    EXPECT_EQ(ParseTimeOfDay("9:30:00"), 9 * 3600 + 30 * 60);
    EXPECT_FALSE(ParseTimeOfDay("24:00:00"));
    EXPECT_FALSE(ParseTimeOfDay("10:00"));
    EXPECT_FALSE(ParseTimeOfDay("-1:00:00"));
    EXPECT_FALSE(ParseTimeOfDay(""));
    // The cash-out clock's "no time yet": year 1, January 1.
    EXPECT_EQ(DayNumber(UtcTime{sys_days{year{1} / January / 1}}), 10101);
}

}  // namespace
}  // namespace ps
