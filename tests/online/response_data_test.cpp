// The balances the server replies with: whole numbers are taken, a missing one reads as 0, and a reply
// with any other value (a float too large for a balance, a string, a number past a long long) is not
// taken at all rather than read as something it does not say.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/response_data.h"

namespace {

struct Case {
    const char* name;
    const char* reply;
    std::optional<ps::BalanceSnapshot> expected;
};

class BalanceReplies : public ::testing::TestWithParam<Case> {};

TEST_P(BalanceReplies, AreTakenOnlyWhenEveryFigureIsAWholeNumber) {
    const Case& c = GetParam();
    auto got = ps::BalanceSnapshot::Parse(c.reply);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.reply;
    if (!got) return;
    EXPECT_EQ(got->pt, c.expected->pt);
    EXPECT_EQ(got->sr, c.expected->sr);
    EXPECT_EQ(got->version, c.expected->version);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BalanceReplies,
    ::testing::Values(Case{"Whole", R"({"balances":{"PT":42,"SR":7},"version":3})",
                           ps::BalanceSnapshot{42, 7, 3}},
                      Case{"Missing", R"({"balances":{}})", ps::BalanceSnapshot{0, 0, -1}},
                      Case{"Huge", R"({"balances":{"PT":42,"SR":1e80},"version":3})", std::nullopt},
                      Case{"Fraction", R"({"balances":{"PT":4.5}})", std::nullopt},
                      Case{"Text", R"({"balances":{"PT":"12"}})", std::nullopt},
                      Case{"PastLongLong", R"({"balances":{"PT":18446744073709551615}})", std::nullopt},
                      Case{"VersionText", R"({"balances":{"PT":1},"version":"3"})", std::nullopt},
                      Case{"NoBalances", R"({"version":3})", std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
