/*
 * Checks that points won on the wheel reach the server's balance once, however the claim travels.
 * Spin queues the piece the test server will draw, turns the wheel and waits for the popup; a
 * claim then sits in WheelOutbox until the server has answered it. The tests disturb that path
 * with repeated taps, ads, failing sends, restarts, a late answer and a daily cap, then compare
 * the server's counters with the outbox. Coin prizes appear as a contrast, since they go into the
 * local record without a grant.
 */
#include "daily/wheel_controller.h"
#include "daily/wheel_outbox.h"
#include "daily_fixture.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace ps::test {
namespace {

constexpr const char* kSpin = "Canvas/WheelPanel/SpinButton";
constexpr const char* kPopup = "Canvas/WheelPanel/Popup";
constexpr const char* kClaim = "Canvas/WheelPanel/Popup/ClaimButton";
constexpr const char* kAd = "Canvas/WheelPanel/Popup/AdButton";
constexpr int kTwentyPoints = 1;  // pieces of content/Daily/LuckyWheel.json
constexpr int kFivePoints = 5;
constexpr int kFiftyCoins = 0;

class WheelPoints : public DailyTest {
  protected:
    void SetUp() override {
        DailyTest::SetUp();
        // The tests count on these amounts, and a fatal failure in SetUp keeps the test body from
        // running, so a changed content table shows up here first.
        ASSERT_EQ(server->table().pieces[kTwentyPoints].category, RewardEnum::Money);
        ASSERT_EQ(server->table().pieces[kTwentyPoints].amount, 20);
        ASSERT_EQ(server->table().pieces[kFivePoints].amount, 5);
    }
    void Spin(int piece) {
        // The piece is queued before the tap because the tap is what asks the server for a draw.
        server->nextPieces.push_back(piece);
        Tap(kSpin);
        // The wheel turns for five seconds; the extra 0.3 lets it stop and show the popup.
        StepSeconds(5.3f);
        ASSERT_TRUE(Shown(kPopup));
    }
    std::size_t Pending() { return WheelOutbox::Pending().size(); }
};

TEST_F(WheelPoints, AClaimTappedTwiceIsGrantedOnce) {
    Open({{"DailyDate", 20250102}});
    const int coins = record().coinCount;
    Spin(kTwentyPoints);
    // The id is read while the spin is still current, and the server's grants are looked up by it
    // afterwards.
    const std::string id = wheel().spinId();
    ASSERT_FALSE(id.empty());
    Tap(kClaim);
    Tap(kClaim);
    // Calling the controller directly gets past the button, so the single grant cannot be owed to
    // the button being hidden or disabled.
    wheel().ClaimReward();
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(server->granted.at(id), 20);
    EXPECT_EQ(server->balance, 20);
    EXPECT_EQ(TextOf("Canvas/WheelPanel/Points"), "20");
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(record().coinCount, coins);  // points are not coins
}

TEST_F(WheelPoints, TheAdPathPaysOnTheRewardEventOnly) {
    Open({{"DailyDate", 20250102}});
    Spin(kTwentyPoints);
    Tap(kAd);
    ASSERT_TRUE(ads->onScreen());
    Tap(kAd);
    EXPECT_EQ(ads->shown, 1);
    StepSeconds(1);
    EXPECT_EQ(server->claims, 0);  // nothing before the ad ends
    EXPECT_EQ(Pending(), 0u);
    ads->End(AdOutcome::Rewarded);
    Step();
    EXPECT_EQ(server->grants, 1);
    EXPECT_FALSE(Shown(kPopup));
    Tap(kClaim);
    // The popup is gone by now, so these direct calls ask the controller itself to refuse both a
    // plain and a doubled claim.
    wheel().ClaimReward();
    wheel().DoubleReward();
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(server->balance, 20);
}

class FailedAd : public WheelPoints, public ::testing::WithParamInterface<AdOutcome> {};

TEST_P(FailedAd, PaysNothingThenOrLater) {
    Open({{"DailyDate", 20250102}, {"coinCount", 100}});
    Spin(kTwentyPoints);
    Tap(kAd);
    ads->End(GetParam());
    Step();
    EXPECT_EQ(server->claims, 0);
    EXPECT_TRUE(Shown(kPopup));  // the prize still waits for its claim
    Tap(kClaim);
    EXPECT_EQ(server->grants, 1);

    // An ad left on screen past its popup pays nothing when it ends under the next one.
    Spin(kFiftyCoins);
    ads->endAtOnce.reset();
    Tap(kAd);
    wheel().ClaimReward();
    // 100 coins at the start plus 50 from this spin make 150. The next 50 are never claimed, so
    // the total must still be 150 after the late ad ends.
    EXPECT_EQ(record().coinCount, 150);
    Spin(kFiftyCoins);
    ads->End(AdOutcome::Rewarded);
    Step();
    EXPECT_TRUE(Shown(kPopup));
    EXPECT_EQ(record().coinCount, 150);
    EXPECT_EQ(server->grants, 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailedAd, ::testing::Values(AdOutcome::NoFill, AdOutcome::ClosedEarly),
                         [](const auto& param) {
                             return param.param == AdOutcome::NoFill ? "NoFill" : "ClosedEarly";
                         });

TEST_F(WheelPoints, AClaimThatFailsStaysPendingAndIsGrantedOnceWhenItGetsThrough) {
    Open({{"DailyDate", 20250102}});
    // The first two sends fail and the third gets through, which is why the claims below count 1,
    // 2, 3 while the grants stay at 0 until the last.
    server->claimFailures = 2;
    Spin(kTwentyPoints);
    const std::string id = wheel().spinId();
    Tap(kClaim);
    EXPECT_EQ(server->claims, 1);
    ASSERT_EQ(Pending(), 1u);
    EXPECT_EQ(WheelOutbox::Pending()[0].spinId, id);
    EXPECT_TRUE(Interactable(kSpin));  // the wheel goes on meanwhile
    // Opening the store again from its path reads what was written to the file, not the values
    // held in memory.
    auto disk = eng::KeyValueStore::Open(engine().store().path());
    EXPECT_NE(disk->GetString(WheelOutbox::kKey).find(id), std::string::npos);  // durable
    StepSeconds(2.2f);
    EXPECT_EQ(server->claims, 2);
    EXPECT_EQ(server->grants, 0);
    // The third send needs a longer wait than the second: it comes within 4.2 seconds, the one
    // before within 2.2.
    StepSeconds(4.2f);
    EXPECT_EQ(server->claims, 3);
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TextOf("Canvas/WheelPanel/Points"), "20");
    // A long quiet stretch shows that a granted claim is not sent again.
    StepSeconds(70);
    EXPECT_EQ(server->claims, 3);
}

TEST_F(WheelPoints, APendingGrantSurvivesARestart) {
    Open({{"DailyDate", 20250102}});
    server->claimFailures = 1000;
    Spin(kTwentyPoints);
    Tap(kClaim);
    ASSERT_EQ(Pending(), 1u);
    Restart();
    // The server has to accept claims before Open, because opening the scene is what sends the
    // pending one.
    server->claimFailures = 0;
    Open();
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(server->balance, 20);
    EXPECT_EQ(Pending(), 0u);
    const int claims = server->claims;
    Restart();
    Open();
    // The second restart finds an empty outbox, so the number of claims must not move.
    EXPECT_EQ(server->claims, claims);
    EXPECT_EQ(TextOf("Canvas/WheelPanel/Points"), "20");
}

TEST_F(WheelPoints, AnAnswerThatArrivesLateIsStillOneGrant) {
    Open({{"DailyDate", 20250102}});
    server->deferClaims = true;
    Spin(kTwentyPoints);
    Tap(kClaim);
    wheel().FlushOutbox();  // a second send while the first is out is not made
    server->Deliver();
    EXPECT_EQ(server->claims, 1);
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(WheelPoints, OverTheDailyCapTheServerRefusesAndNothingIsCreditedLocally) {
    // With a cap of one, the 20 points are granted and the later 5 refused: the balance stays 20,
    // not 25.
    server->moneySpinCap = 1;
    Open({{"DailyDate", 20250102}, {"coinCount", 100}});
    Spin(kTwentyPoints);
    Tap(kClaim);
    Spin(kFivePoints);
    Tap(kClaim);
    EXPECT_EQ(server->grants, 1);
    EXPECT_EQ(server->balance, 20);
    // A refusal is a final answer, so the claim leaves the outbox instead of waiting for another
    // try.
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TextOf("Canvas/WheelPanel/Points"), "20");
    EXPECT_EQ(Stored(std::string(WheelOutbox::kBalanceKey)), 20);
    EXPECT_EQ(record().coinCount, 100);
    EXPECT_TRUE(Interactable(kSpin));
}

}  // namespace
}  // namespace ps::test
