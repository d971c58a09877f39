/*
 * Tests the wheel from its angle arithmetic up to the prize paid in the scene. The plain tests
 * check the free functions for angles, easing and prize names, and the loading of a piece table.
 * The Wheel fixture queues a piece on the test server, taps the spin button and steps past the
 * five seconds of turning, after which rewardIndex, the resting angle, the header, the popup and
 * the record must agree on one piece. A last suite takes the server's draw away and watches where
 * the wheel's own draw lands.
 */
#include <cmath>
#include <set>

#include "daily/wheel_controller.h"
#include "daily/wheel_table.h"
#include "daily_fixture.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_dir.h"

namespace ps::test {
namespace {

constexpr const char* kSpin = "Canvas/WheelPanel/SpinButton";
constexpr const char* kPopup = "Canvas/WheelPanel/Popup";

float Turned(float degrees) {
    // fmod keeps the sign of its dividend, so one call can leave a negative angle. For -2025 the
    // inner call gives -225, adding 360 gives 135, and the outer call brings results of 360 or
    // more back below 360.
    return std::fmod(std::fmod(degrees, 360.f) + 360.f, 360.f);
}

TEST(WheelAngles, EveryPieceAndTurnCountRestsOnThatPiece) {
    for (int piece = 0; piece < kWheelPieces; ++piece)
        for (int turns = 5; turns <= 7; ++turns) {
            // Whole turns are subtracted from the piece's resting angle, so the remainder must
            // lead back to the same piece for each turn count the wheel uses.
            const float final = kDefaultSectorAngles[std::size_t(piece)] - 360.f * float(turns);
            const float rest = std::fmod(final, 360.f);
            EXPECT_EQ(PieceUnderPointer(rest, kDefaultSectorAngles), piece) << piece << " " << turns;
        }
    // -2025 is five turns of -360 and a rest of -225; the values are exact in float, so plain
    // equality holds.
    EXPECT_EQ(std::fmod(-2025.f, 360.f), -225.f);
    // An unturned wheel has piece 6 under the pointer, not piece 0.
    EXPECT_EQ(PieceUnderPointer(0, kDefaultSectorAngles), 6);
}

// The draw itself is the wheel rules' (tests/wheel_rules/draw_test.cpp).

TEST(WheelEase, BothEasingsRunFromStartToEndWithoutOvershoot) {
    for (int easing = 0; easing < 3; ++easing) {
        EXPECT_EQ(EaseSpin(0, easing), 0);
        EXPECT_EQ(EaseSpin(1, easing), 1);
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float e = EaseSpin(float(i) / 100.f, easing);
            // Each of the 100 samples must be at least the one before, so the wheel never runs
            // backwards between them.
            EXPECT_GE(e, last);
            last = e;
        }
        // A frame may step past the end of the spin; the result is held at 1 so that the wheel
        // stops on its target.
        EXPECT_EQ(EaseSpin(1.2f, easing), 1);
    }
}

TEST(WheelTableFile, ATableTheServerWouldRefuseIsRefusedAndThePiecesStay) {
    testsupport::TempDir dir("pentashot-wheel-table");
    const std::string seven = dir.Write("seven.json", R"({"format": 1, "FortuneWheel.GameController":
        {"PiecesOfWheel": [{}, {}, {}, {}, {}, {}, {}]}})")
                                  .string();
    eng::World world;
    // The capture has to exist before the object is activated, since the error is logged while the
    // table is being read.
    eng::LogCapture log;
    eng::GameObject* object = world.CreateObject("Wheel");
    // The object stays inactive while its fields are filled in, so that the component starts up
    // with tablesFile already set.
    object->SetActive(false);
    auto* wheel = object->AddComponent<FortuneWheel::GameController>();
    wheel->PiecesOfWheel.resize(8);
    // 77 is a marker: if the refused file replaced the list or any part of this piece, the value
    // would be lost.
    wheel->PiecesOfWheel[0].rewardAmount = 77;
    wheel->tablesFile = seven;
    object->SetActive(true);
    ASSERT_EQ(wheel->PiecesOfWheel.size(), 8u);
    EXPECT_EQ(wheel->PiecesOfWheel[0].rewardAmount, 77);
    EXPECT_TRUE(log.ContainsAt(
        eng::LogLevel::Error,
        seven + ": /FortuneWheel.GameController/PiecesOfWheel: the wheel has 8 pieces, not 7"));
}

class Wheel : public DailyTest {
  protected:
    void Spin(int piece) {
        server->nextPieces.push_back(piece);
        Tap(kSpin);
        // No popup is asserted here, because an empty piece ends its spin without one.
        StepSeconds(5.3f);
    }
};

TEST_F(Wheel, BuildsEightPiecesFromItsTable) {
    Open({{"DailyDate", 20250102}});
    FortuneWheel::GameController& w = wheel();
    ASSERT_EQ(w.PiecesOfWheel.size(), 8u);
    EXPECT_EQ(Find("Wheel")->transform().childCount(), 8);
    // Eight pieces share 360 degrees, so neighbours stand 45 apart.
    EXPECT_NEAR(Find("Wheel/Piece 2")->transform().localEulerAngles().z, 45, 1e-3);
    EXPECT_EQ(w.PiecesOfWheel[0].rewardIcon, "Coin");  // from the category pictures
}

TEST_F(Wheel, EverySpinPaysTheDrawnPieceAndTheNextStartsWhereItStopped) {
    Open({{"DailyDate", 20250102}});
    FortuneWheel::GameController& w = wheel();
    std::set<int> turnsSeen;
    for (int round = 0; round < 3; ++round)
        for (int piece = 0; piece < kWheelPieces; ++piece) {
            SCOPED_TRACE("piece " + std::to_string(piece) + " round " + std::to_string(round));
            // The angle is kept before the turn, because startAngle takes a new value when the
            // wheel stops.
            const float from = w.startAngle;
            server->nextPieces.push_back(piece);
            w.TurnWheel();  // as the spin control does; the first step runs at once
            ASSERT_TRUE(w.isStarted);
            EXPECT_NEAR(Turned(w.wheelAngle()), Turned(from), 0.5f);  // eased from the stored angle
            EXPECT_FALSE(Interactable(kSpin));
            // This solves finalAngle = sector angle - 360 * turns for the turns: a sector at -225
            // with a final angle of -2025 gives 5.
            const float turns = (kDefaultSectorAngles[std::size_t(piece)] - w.finalAngle) / 360.f;
            turnsSeen.insert(int(turns));
            EXPECT_EQ(turns, std::floor(turns));
            Step();
            StepSeconds(4.8f);
            // After 4.8 seconds the wheel must still be turning; the next half second carries it
            // past five.
            EXPECT_TRUE(w.isStarted);  // five seconds of turning
            StepSeconds(0.5f);
            ASSERT_FALSE(w.isStarted);
            EXPECT_EQ(w.rewardIndex, piece);
            // Only the remainder is kept, so the stored angle does not grow from spin to spin:
            // -2025 becomes -225.
            EXPECT_EQ(w.startAngle, std::fmod(w.finalAngle, 360.f));
            // Both sides are brought into one turn first, as equal positions may differ by whole
            // turns.
            EXPECT_NEAR(Turned(w.wheelAngle()), Turned(w.finalAngle), 0.01f);
            if (w.PiecesOfWheel[std::size_t(piece)].rewardAmount > 0) {
                ASSERT_TRUE(Shown(kPopup));
                Tap("Canvas/WheelPanel/Popup/ClaimButton");
                EXPECT_FALSE(Shown(kPopup));
            }
            EXPECT_TRUE(Interactable(kSpin));
        }
    // The draws of all rounds together must have used each of the three turn counts, and no other.
    EXPECT_EQ(turnsSeen, (std::set<int>{5, 6, 7}));
}

TEST_F(Wheel, ThePointerShowsThePrizeOfEachPinThatPassesIt) {
    Open({{"DailyDate", 20250102}});
    EXPECT_FALSE(Shown("Canvas/WheelPanel/HeaderText"));
    server->nextPieces.push_back(3);
    Tap(kSpin);
    EXPECT_TRUE(Shown("Canvas/WheelPanel/HeaderText"));
    std::set<std::string> shown;
    // Three hundred frames are five seconds at sixty frames a second, the length of one spin.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Step();
        shown.insert(TextOf("Canvas/WheelPanel/HeaderText"));
    }
    // Five or more turns pass every pin: every prize on the wheel was under the pointer.
    std::set<std::string> prizes;
    for (const PieceFeatures& p : wheel().PiecesOfWheel)
        prizes.insert(PrizeName(p.rewardCategory, p.rewardAmount));
    // Sets of names are compared, so pieces with the same prize count once.
    EXPECT_EQ(shown, prizes);
}

TEST(WheelAngles, ThePieceUnderThePointerIsTheNearestRestingAngleAtAnyAngle) {
    for (int piece = 0; piece < kWheelPieces; ++piece)
        for (float off : {-22.f, 0.f, 22.f})
            for (int turns = -7; turns <= 1; ++turns) {
                const float at = kDefaultSectorAngles[std::size_t(piece)] + off + 360.f * float(turns);
                EXPECT_EQ(PieceUnderPointer(at, kDefaultSectorAngles), piece) << at;
            }
    // Without resting angles there is no nearest piece, and the result is -1.
    EXPECT_EQ(PieceUnderPointer(10, {}), -1);
    EXPECT_EQ(PrizeName(RewardEnum::Life, 1), "1 heart");
    EXPECT_EQ(PrizeName(RewardEnum::Gold, 25), "25 coins");
    EXPECT_EQ(PrizeName(RewardEnum::Gold, 0), "no prize");
}

// What the header names while the wheel turns, where it stops, what the popup shows and what the claim
// pays are one prize, spin after spin, over every piece (a heart too).
TEST_F(Wheel, TheHeaderThePointerAndThePayOutNameTheSamePrizeEverySpin) {
    Open({{"DailyDate", 20250102}, {"coinCount", 200}, {"heartCount", 2}});
    FortuneWheel::GameController& w = wheel();
    for (int round = 0; round < 2; ++round)
        for (int piece = 0; piece < kWheelPieces; ++piece) {
            SCOPED_TRACE("piece " + std::to_string(piece) + " round " + std::to_string(round));
            server->nextPieces.push_back(piece);
            Tap(kSpin);
            // The frame limit ends the loop if the wheel never stops; the assertion after it then
            // reports that.
            for (int frame = 0; frame < 60 * 6 && w.isStarted; ++frame) {
                const int under = PieceUnderPointer(w.wheelAngle(), w.sectorsAngles);
                const PieceFeatures& p = w.PiecesOfWheel[std::size_t(under)];
                // The header is compared before each step, so the frame in which the tap started
                // the spin is covered too.
                ASSERT_EQ(TextOf("Canvas/WheelPanel/HeaderText"),
                          PrizeName(p.rewardCategory, p.rewardAmount));
                Step();
            }
            StepSeconds(0.3f);
            ASSERT_FALSE(w.isStarted);
            const PieceFeatures& won = w.PiecesOfWheel[std::size_t(piece)];
            const std::string name = PrizeName(won.rewardCategory, won.rewardAmount);
            EXPECT_EQ(PieceUnderPointer(w.wheelAngle(), w.sectorsAngles), piece);
            EXPECT_EQ(TextOf("Canvas/WheelPanel/HeaderText"), name);
            if (won.rewardAmount <= 0) {
                EXPECT_FALSE(Shown(kPopup));
                continue;
            }
            ASSERT_TRUE(Shown(kPopup));
            EXPECT_EQ(TextOf("Canvas/WheelPanel/Popup/Amount"), name);
            // Both counts are read just before the claim, so the differences hold this prize
            // alone. A points prize must change neither.
            const int coins = record().coinCount, hearts = record().heartCount;
            Tap("Canvas/WheelPanel/Popup/ClaimButton");
            EXPECT_EQ(record().coinCount - coins,
                      won.rewardCategory == RewardEnum::Gold ? won.rewardAmount : 0);
            EXPECT_EQ(record().heartCount - hearts,
                      won.rewardCategory == RewardEnum::Life ? won.rewardAmount : 0);
        }
    // Piece 3 is won once in each of the two rounds, on top of the two hearts stored at the start.
    EXPECT_EQ(OnDisk("heartCount"), 2 + 2 * w.PiecesOfWheel[3].rewardAmount) << "the hearts won were stored";
}

TEST_F(Wheel, AnEmptyPieceSkipsThePopupAndFreesTheSpin) {
    Open({{"DailyDate", 20250102}});
    // The test rests on piece 7 being empty in the content, so that is checked before spinning.
    ASSERT_EQ(wheel().PiecesOfWheel[7].rewardAmount, 0);
    const int coins = record().coinCount;
    Spin(7);
    EXPECT_EQ(wheel().rewardIndex, 7);
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_TRUE(Interactable(kSpin));
    EXPECT_EQ(record().coinCount, coins);
}

TEST_F(Wheel, GoldGoesIntoTheStoredCoinsOnce) {
    Open({{"DailyDate", 20250102}, {"coinCount", 200}});
    Spin(0);  // 50 coins
    ASSERT_TRUE(Shown(kPopup));
    EXPECT_EQ(TextOf("Canvas/WheelPanel/Popup/Amount"), "50 coins");
    EXPECT_EQ(record().coinCount, 200);  // nothing before the claim
    Tap("Canvas/WheelPanel/Popup/ClaimButton");
    // A second claim made past the button must add nothing: 200 plus 50 is 250, not 300.
    wheel().ClaimReward();
    EXPECT_EQ(record().coinCount, 250);
    EXPECT_EQ(OnDisk("coinCount"), 250);
    EXPECT_EQ(TextOf("Canvas/CoinText"), "250");
    EXPECT_EQ(server->grants, 0);
}

TEST_F(Wheel, ClosingRemovesThePanelForTheRestOfTheScene) {
    Open({{"DailyDate", 20250102}});
    Spin(2);
    Tap("Canvas/WheelPanel/Popup/ClaimButton");
    Tap("Canvas/WheelPanel/CloseWheel");
    EXPECT_EQ(Find("Canvas/WheelPanel"), nullptr);
    EXPECT_EQ(wheel().rewardMultiplier, 1);
}

TEST_F(Wheel, ATapWhileTurningStartsNothing) {
    Open({{"DailyDate", 20250102}});
    // Two pieces are queued so that a second draw would have one to take; the counter at 1 and the
    // stop on piece 2 show it was not made.
    server->nextPieces = {2, 4};
    Tap(kSpin);
    wheel().TurnWheel();
    StepSeconds(1);
    Tap(kSpin);
    EXPECT_EQ(server->draws, 1);
    // With the second already stepped this makes 5.5, enough for the first spin to finish.
    StepSeconds(4.5f);
    EXPECT_EQ(wheel().rewardIndex, 2);
}

// The flag picks how the server's draw is missing: true means the request fails, false that it is
// refused, with controlResultReward switched on.
class WithoutServerDraw : public Wheel, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutServerDraw, APointsPieceIsNeverTheTarget) {
    server->drawsFail = GetParam();
    server->drawsRefused = !GetParam();
    Open({{"DailyDate", 20250102}});
    wheel().controlResultReward = !GetParam();
    std::set<int> landed;
    for (int spin = 0; spin < 30; ++spin) {
        Tap(kSpin);
        StepSeconds(5.3f);
        landed.insert(wheel().rewardIndex);
        EXPECT_NE(wheel().PiecesOfWheel[std::size_t(wheel().rewardIndex)].rewardCategory, RewardEnum::Money);
        // A prize has to be claimed before the next spin; an empty piece shows no popup and needs
        // no tap.
        if (Shown(kPopup)) Tap("Canvas/WheelPanel/Popup/ClaimButton");
    }
    // At least three different pieces in thirty spins show that the local draw is not stuck on one
    // safe piece.
    EXPECT_GE(landed.size(), 3u);
    EXPECT_EQ(server->claims, 0);
}

INSTANTIATE_TEST_SUITE_P(Draws, WithoutServerDraw, ::testing::Bool(), [](const auto& param) {
    return param.param ? "NoAnswerUniform" : "RefusedControlled";
});

}  // namespace
}  // namespace ps::test
