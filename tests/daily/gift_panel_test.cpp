/*
 * Drives the daily gift panel by tapping through a scene opened with DailyTest and compares the
 * player's counters before and after each pick. The fixture's helpers turn that comparison into a
 * difference per prize number, which the tests hold against the number that was dealt. OpenPanel
 * has to come before PickAndClaim, because the boxes lie on a panel that only the menu button
 * brings up. One parameterised suite repeats the second-gift path for three ad outcomes, and the
 * last tests cover a day reply that is held back and a close tap made too early.
 */
#include <array>
#include <numeric>

#include "daily/box_prizes.h"
#include "daily/connection_establishment.h"
#include "daily/daily_services.h"
#include "daily_fixture.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps::test {
namespace {

constexpr const char* kGift = "Canvas/MenuButtons/DailyRewardButton";
constexpr const char* kPanel = "Canvas/GiftPanel";
const std::string kBox = "Canvas/GiftPanel/Box";

// Items and coins of the record as one figure per prize number, to see what a pick paid.
std::array<int, 6> Prizes(const MainGameData& r) {
    // The order is the prize numbering, hammer at 0 to coins at 5; Expected and kKeys index by the
    // same numbers.
    return {r.hammerCount, r.xRayCount, r.bombCount, r.rainbowCount, r.timeBoosterCount, r.coinCount};
}

class GiftPanel : public DailyTest {
  protected:
    ConnectionEstablishment& gift() { return *world().FindObjectOfType<ConnectionEstablishment>(true); }
    // Opens the panel from the menu as the player does.
    void OpenPanel() {
        // A gift taken on 20250101 leaves the button tappable here, while the same flag for
        // 20250102 under a reply of that day does not.
        Open({{"DailyDate", 20250101}, {"isRewardCollected", 1}});
        ASSERT_TRUE(Interactable(kGift));
        Tap(kGift);
        ASSERT_TRUE(Shown(kPanel));
        ASSERT_FALSE(Shown("Canvas/MenuButtons"));
    }
    // The difference a pick made, by prize number.
    std::array<int, 6> Paid(const std::array<int, 6>& before) {
        auto after = Prizes(record());
        std::array<int, 6> d{};
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = after[i] - before[i];
        return d;
    }
    static std::array<int, 6> Expected(int prize) {
        std::array<int, 6> d{};
        // Coins, number 5, pay five and the other numbers pay one: Expected(5) is {0,0,0,0,0,5},
        // Expected(2) is {0,0,1,0,0,0}.
        d[std::size_t(prize)] = prize == 5 ? 5 : 1;
        return d;
    }
    void PickAndClaim(int box) {
        Tap(kBox + std::to_string(box));
        Tap("Canvas/GiftPanel/ClaimButton");
    }
};

TEST_F(GiftPanel, TwoBoxesTappedInOneDealPayOnePrizeSavedInTheSameFrame) {
    OpenPanel();
    const auto before = Prizes(record());
    // The test does not choose the draw, so it reads the dealt number first and derives the
    // expected payment from it. Index 0 is the first deal, index 1 the second.
    const int prize = gift().dealtPrizes().at(0);
    Tap(kBox + "1");
    Tap(kBox + "2");
    Tap(kBox + "3");
    EXPECT_EQ(Paid(before), Expected(prize));
    // The prize and the taken flag reached the file together.
    static constexpr const char* kKeys[] = {"hammerCount",  "xRayCount",        "bombCount",
                                            "rainbowCount", "timeBoosterCount", "coinCount"};
    EXPECT_EQ(OnDisk(kKeys[prize]), Prizes(record())[std::size_t(prize)]);
    EXPECT_EQ(OnDisk("isRewardCollected"), 1);
    EXPECT_FALSE(Interactable(kGift));
    // One badge over the opened box.
    EXPECT_EQ(int(Find(kPanel)->transform().childCount()), 11 + 1);
}

TEST_F(GiftPanel, EveryPrizeNumberPaysItsTableEntry) {
    for (int prize = 0; prize < 6; ++prize) {
        // A new record each round keeps one prize's payment out of the next comparison.
        MainGameData r;
        auto before = Prizes(r);
        ASSERT_TRUE(GrantBoxPrize(r, prize));
        auto after = Prizes(r);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(after[i] - before[i], Expected(prize)[i]) << "prize " << prize;
    }
    MainGameData r;
    // Valid numbers run from 0 to 5, so 6 is the first one past the table and the grant reports it
    // with false.
    EXPECT_FALSE(GrantBoxPrize(r, 6));
}

struct AdCase {
    const char* name;
    AdOutcome outcome;
    bool secondDeal;
    // GoogleTest finds this by name lookup and prints the case name in failures instead of the raw
    // bytes.
    friend void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }
};

class SecondDeal : public GiftPanel, public ::testing::WithParamInterface<AdCase> {};

TEST_P(SecondDeal, OnlyACompletedAdDealsAgain) {
    const AdCase& c = GetParam();
    OpenPanel();
    // The second gift is offered after the first deal has been picked and claimed, so both taps
    // are needed here.
    PickAndClaim(1);
    ASSERT_TRUE(Shown("Canvas/GiftPanel/SecondGiftButton"));
    const auto afterFirst = Prizes(record());

    Tap("Canvas/GiftPanel/SecondGiftButton");
    ASSERT_TRUE(ads->onScreen());
    EXPECT_FALSE(gift().secondGiftUsed);  // nothing before the ad ends
    Tap("Canvas/GiftPanel/SecondGiftButton");
    EXPECT_EQ(ads->shown, 1);  // one ad at a time
    ads->End(c.outcome);
    Step();
    EXPECT_EQ(gift().secondGiftUsed, c.secondDeal);
    EXPECT_FALSE(DailyServices::Of(world()).isRewardedVideos);  // nothing left raised to pay later
    EXPECT_EQ(Shown("Canvas/GiftPanel/ClaimButton"), c.secondDeal);

    Tap(kBox + "2");
    const int deals = c.secondDeal ? 1 : 0;
    auto paid = Paid(afterFirst);
    // A prize may be one item or five coins, so the sum is reduced to paid or not paid: 5 gives 1,
    // an untouched record gives 0.
    EXPECT_EQ(std::accumulate(paid.begin(), paid.end(), 0) > 0 ? 1 : 0, deals);
    if (c.secondDeal) {
        EXPECT_EQ(paid, Expected(gift().dealtPrizes().at(1)));
        Tap("Canvas/GiftPanel/ClaimButton");
        EXPECT_TRUE(Shown("Canvas/GiftPanel/BackButton"));
        Tap("Canvas/GiftPanel/BackButton");
        EXPECT_FALSE(Shown(kPanel));
        EXPECT_TRUE(Shown("Canvas/MenuButtons"));
    }
}

// The last argument names each instance after its case; GoogleTest accepts only letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Ads, SecondDeal,
                         ::testing::Values(AdCase{"NoFill", AdOutcome::NoFill, false},
                                           AdCase{"ClosedEarly", AdOutcome::ClosedEarly, false},
                                           AdCase{"Completed", AdOutcome::Rewarded, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Today's gift taken, and the day reply slow: neither the button nor a dealt box may pay again.
TEST_F(GiftPanel, ATakenGiftPaysNothingWhileTheDayIsUnknownNorAfter) {
    // The hold is set before Open so that the scene starts without knowing the day.
    days->hold = true;
    days->reply = "2025-01-02/10:00:00";
    Open({{"DailyDate", 20250102}, {"isRewardCollected", 1}});
    EXPECT_FALSE(Interactable(kGift));
    Tap(kGift);
    EXPECT_FALSE(Shown(kPanel));

    const auto before = Prizes(record());
    gift().RandomReward();  // a deal bound by content, whatever the button shows
    Tap(kBox + "1");
    days->Deliver();
    Step();
    EXPECT_FALSE(Interactable(kGift));
    // One box is tapped before the reply and another after it, so the zero difference below covers
    // both sides of its arrival.
    Tap(kBox + "2");
    EXPECT_EQ(Paid(before), (std::array<int, 6>{}));
}

TEST_F(GiftPanel, AnArmedGiftOpensOnceTheDayIsKnown) {
    days->hold = true;
    Open({{"DailyDate", 20250101}, {"isRewardCollected", 1}});
    EXPECT_FALSE(Interactable(kGift));
    days->Deliver();
    Step();
    EXPECT_TRUE(Interactable(kGift));
}

TEST_F(GiftPanel, ClosingWaitsForTheClaim) {
    OpenPanel();
    // No box has been picked yet, so this tap must leave the panel open.
    Tap("Canvas/GiftPanel/CloseButton");
    EXPECT_TRUE(Shown(kPanel));
    PickAndClaim(3);
    Tap("Canvas/GiftPanel/CloseButton");
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(Shown("Canvas/MenuButtons"));
}

}  // namespace
}  // namespace ps::test
