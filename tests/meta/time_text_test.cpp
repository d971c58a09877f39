/*
 * Checks the conversions between UTC instants and their text forms. A table of replies runs
 * through both readers of the time script's line, which must accept the same lines and agree on
 * date, time, day number and second of the day. The plain tests after it cover day numbers across
 * a year end, ISO stamps with offsets brought to UTC, and the stored forms written and read back.
 * Refusal is an empty optional throughout, so a bad text cannot pass for a real time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "daily/time_reply.h"
#include "timekeeping/time_text.h"

namespace ps {
namespace {

using namespace std::chrono;

// Builds the expected instant from numbers with chrono alone, so the parsers under test have no
// part in their own expected values.
UtcTime Utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return UtcTime{sys_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} + seconds{ss};
}

// One table for the time script's reply, read by the network clocks and by the daily components alike.
// Our server sends the bare line; one line break after it is allowed, anything more is refused.
struct ReplyCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* reply;
    // Empty when the reply must be refused.
    std::optional<UtcTime> read;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplyCase. Without it a failure would print the case as raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeScriptReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TimeScriptReply, IsReadStrictlyByEveryReader) {
    const ReplyCase& c = GetParam();
    // A row that is refused has an empty optional on both sides, so this one comparison covers
    // accepted and refused replies.
    EXPECT_EQ(ParseTimeScriptReply(c.reply), c.read) << c.reply;
    std::optional<DayReply> day = ParseTimeReply(c.reply);
    // Must be an ASSERT: once both optionals are known to agree, a filled day means that c.read is
    // filled too and may be dereferenced below.
    ASSERT_EQ(day.has_value(), c.read.has_value()) << c.reply;
    if (day) {
        // The day reader returns separate fields. Each is compared with the same instant put
        // through the text helpers, so the two readers cannot drift apart on a line they both
        // accept.
        EXPECT_EQ(day->date, DateText(*c.read));
        EXPECT_EQ(day->time, TimeOfDayText(*c.read));
        EXPECT_EQ(day->dayNumber, DayNumber(*c.read));
        EXPECT_EQ(day->secondsOfDay, SecondsOfDay(*c.read));
    }
}

// Shared by the bare line and the two rows with a line break, which shows that the break changes
// nothing in the value read.
const UtcTime kAfternoon = Utc(2024, 3, 15, 14, 5, 9);

// Most refused rows differ from a good line in one spot, so a failure points to the rule that was
// lost. The limits are tested on both sides where it matters: 23:59:59 is read and 24:00:00 is
// not, and February 29 is read in 2024 but not in 2023.
INSTANTIATE_TEST_SUITE_P(Replies, TimeScriptReply,
                         ::testing::Values(
                             // What the callers receive: the server's line, a script's line with its line
                             // end, a day source's midnight, the last second of a year, a leap day.
                             ReplyCase{"ServerLine", "2024-03-15/14:05:09", kAfternoon},
                             ReplyCase{"TrailingNewline", "2024-03-15/14:05:09\n", kAfternoon},
                             ReplyCase{"TrailingCrLf", "2024-03-15/14:05:09\r\n", kAfternoon},
                             ReplyCase{"Midnight", "2024-03-15/00:00:00", Utc(2024, 3, 15, 0, 0, 0)},
                             ReplyCase{"LastSecondOfTheYear", "2024-12-31/23:59:59",
                                       Utc(2024, 12, 31, 23, 59, 59)},
                             ReplyCase{"LeapDay", "2024-02-29/00:00:00", Utc(2024, 2, 29, 0, 0, 0)},
                             // More after the line than one line break.
                             ReplyCase{"TwoNewlines", "2024-03-15/14:05:09\n\n", std::nullopt},
                             ReplyCase{"TwoCrLfs", "2024-03-15/14:05:09\r\n\r\n", std::nullopt},
                             ReplyCase{"TrailingSpace", "2024-03-15/14:05:09 ", std::nullopt},
                             ReplyCase{"SpaceThenNewline", "2024-03-15/14:05:09 \n", std::nullopt},
                             ReplyCase{"LoneCarriageReturn", "2024-03-15/14:05:09\r", std::nullopt},
                             ReplyCase{"LeadingSpace", " 2024-03-15/14:05:09", std::nullopt},
                             ReplyCase{"TwoSlashes", "2024-03-15/14:05:09/", std::nullopt},
                             ReplyCase{"Extra", "2024-03-15/14:05:09/extra", std::nullopt},
                             // Fields out of range.
                             ReplyCase{"Second60", "2024-03-15/14:05:60", std::nullopt},
                             ReplyCase{"Second99", "2024-03-15/14:05:99", std::nullopt},
                             ReplyCase{"Minute60", "2024-03-15/14:60:09", std::nullopt},
                             ReplyCase{"Minute99", "2024-03-15/14:99:09", std::nullopt},
                             ReplyCase{"Hour24", "2024-03-15/24:00:00", std::nullopt},
                             ReplyCase{"Hour99", "2024-03-15/99:00:00", std::nullopt},
                             ReplyCase{"Month00", "2024-00-15/14:05:09", std::nullopt},
                             ReplyCase{"Month13", "2024-13-15/14:05:09", std::nullopt},
                             ReplyCase{"Day00", "2024-03-00/14:05:09", std::nullopt},
                             ReplyCase{"Day32", "2024-03-32/14:05:09", std::nullopt},
                             ReplyCase{"February30", "2024-02-30/14:05:09", std::nullopt},
                             ReplyCase{"NoLeapDay", "2023-02-29/00:00:00", std::nullopt},
                             // Not the reply's shape.
                             ReplyCase{"UnpaddedDate", "2024-3-5/14:05:09", std::nullopt},
                             ReplyCase{"UnpaddedTime", "2024-03-15/4:05:09", std::nullopt},
                             ReplyCase{"SignedField", "2024-03-15/14:05:+9", std::nullopt},
                             ReplyCase{"NegativeYear", "-2024-03-15/14:05:09", std::nullopt},
                             ReplyCase{"SpaceForSlash", "2024-03-15 14:05:09", std::nullopt},
                             ReplyCase{"NoSeconds", "2024-03-15/14:05", std::nullopt},
                             ReplyCase{"HtmlPage", "<html><body>502 Bad Gateway</body></html>", std::nullopt},
                             ReplyCase{"Empty", "", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TimeText, DayNumbersGrowAcrossTheYearEnd) {
    auto last = ParseTimeScriptReply("2024-12-31/23:59:59");
    ASSERT_TRUE(last);
    // The number is year * 10000 + month * 100 + day, here 20240000 + 1200 + 31. The year weighs
    // most, so later days compare greater as plain integers.
    EXPECT_EQ(DayNumber(*last), 20241231);
    EXPECT_EQ(TimeOfDayText(*last), "23:59:59");
    // One second later the month and day fall back to 0101, yet the number still grows, because
    // the year went up.
    EXPECT_EQ(DayNumber(*last + seconds{1}), 20250101);
    EXPECT_GT(DayNumber(*last + seconds{1}), DayNumber(*last));
}

TEST(TimeText, IsoStampsAreTurnedIntoUtc) {
    // 01:30 at five hours ahead of UTC is 20:30 of the day before, so the conversion changes the
    // date and the day number as well as the hour.
    auto t = ParsePublicTimeReply(R"({"abbreviation": "PKT", "datetime": "2024-03-15T01:30:00+05:00"})");
    ASSERT_TRUE(t);
    EXPECT_EQ(FixedDateTimeText(*t), "03/14/2024 20:30:00");
    EXPECT_EQ(DayNumber(*t), 20240314);
    // The fraction of a second is dropped, so this stamp equals the one above.
    EXPECT_EQ(ParseIsoDateTime("2024-03-14T20:30:00.123456Z"), t);
    // An offset behind UTC is added: 15:30 + 5:00 = 20:30, the same instant again.
    EXPECT_EQ(ParseIsoDateTime("2024-03-14T15:30:00-05:00"), t);
    EXPECT_FALSE(ParseIsoDateTime("2024-03-14T20:30:00"));  // no offset: no way to know the instant
    // The offset has to be written in full as in the stamps above; a lone hour digit is refused.
    EXPECT_FALSE(ParseIsoDateTime("2024-03-14T20:30:00+5"));
    // Valid JSON is not enough: the datetime field must be text.
    EXPECT_FALSE(ParsePublicTimeReply(R"({"datetime": 5})"));
    EXPECT_FALSE(ParsePublicTimeReply("<html></html>"));
}

TEST(TimeText, StoredFormsRoundTrip) {
    UtcTime t = Utc(2024, 3, 15, 9, 30, 0);
    EXPECT_EQ(FixedDateTimeText(t), "03/15/2024 09:30:00");
    EXPECT_EQ(ParseFixedDateTime(FixedDateTimeText(t)), t);
    // A date on its own is read as the start of that day, so the time of day is lost on this way
    // round.
    EXPECT_EQ(ParseDate(DateText(t)), floor<days>(t));
    // The result is the second of the day: 32400 + 1800 = 34200.
    EXPECT_EQ(ParseTimeOfDay("09:30:00"), 9 * 3600 + 30 * 60);
    // The stored time of day may have a one-digit hour, unlike the time script's reply, where the
    // UnpaddedTime row is refused.
    EXPECT_EQ(ParseTimeOfDay("9:30:00"), 9 * 3600 + 30 * 60);
    EXPECT_FALSE(ParseTimeOfDay("24:00:00"));
    EXPECT_FALSE(ParseTimeOfDay("10:00"));
    EXPECT_FALSE(ParseTimeOfDay("-1:00:00"));
    // An empty text is what the store holds when no time is set, so it must be refused and not
    // read as midnight.
    EXPECT_FALSE(ParseTimeOfDay(""));
    // The cash-out clock's "no time yet": year 1, January 1.
    EXPECT_EQ(DayNumber(UtcTime{sys_days{year{1} / January / 1}}), 10101);
}

}  // namespace
}  // namespace ps
