// The cash-out lock as the player meets it on the online screen: a real pentashot-server (its clock
// steered to a chosen time of day) and the payout stand-in, the game's clocks on the server's time routes.
// Withdrawing to the day's limit locks the withdraw control with a countdown to the server's reset; the
// lock survives leaving the screen, opens when the server's day rolls, holds against a faster frame clock
// and stays closed while no network time has been read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cashout/time_cash_out_mnager.h"
#include "flow/scenes.h"
#include "game/game_engine.h"
#include "game/server_time.h"
#include "game_with_servers.h"
#include "online/online_panels.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/net/http_room.h"
#include "platform/render/canvas.h"
#include "platform/render/text.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "server/game/service.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace ps {
namespace {

using namespace std::chrono_literals;

constexpr long long kDay = 86400;
constexpr long long kWait = 12 * 3600;  // the scene's wait

class CashOutLockFlowTest : public GameWithServers {
  protected:
    // Frames no longer than the real time they take, so the network clock does not run ahead of the
    // server's between readings.
    void AdjustEngine(eng::EngineOptions& options) override { options.frameTime = 0.001f; }
    void UseTheServersClock() { UseServerTime(*engine_, ServerTimeAddresses(ServerUrl())); }
    long long ServerNow() { return server_->service().clock().NowSeconds(); }
    // Moves the server's clock to `hour`:00:00 of the real UTC day.
    void ServerAt(int hour) {
        long long real = ServerNow() - offset_;
        offset_ = real / kDay * kDay + hour * 3600LL - real;
        server_->service().clock().SetOffset(offset_);
    }
    void ServerLater(long long seconds) {
        offset_ += seconds;
        server_->service().clock().SetOffset(offset_);
    }
    long long SecondsToServersMidnight() { return (ServerNow() / kDay + 1) * kDay - ServerNow(); }

    // A funded account whose payout login is done, as the game finds it after an earlier run.
    long long Player(long long points) {
        servertest::ApiClient api(server_->port());
        auto player = servertest::LoginNew(api, "lock-device");
        servertest::Fund(serverDir_.path(), player.account, points);
        servertest::LinkPayout(api, player, payout_->port(), "lock-player");
        eng::PlayerPrefs::SetInt(PayoutLogin::kLoggedInKey, 1);
        eng::PlayerPrefs::SetString("OnlineDeviceId", "lock-device");
        eng::PlayerPrefs::SetString("OnlineAccountSecret", player.secret);
        return player.account;
    }
    // From the menu's header to the open withdraw panel, logged in.
    void OpenWithdrawPanel() {
        if (world().activeSceneIndex() != kMenuScene) {
            world().LoadScene(kMenuScene);
            ASSERT_TRUE(StepUntil([&] { return world().activeSceneIndex() == kMenuScene; }));
        }
        ASSERT_TRUE(StepUntil([&] {
            auto* c = PlayfabGameController::Instance(world());
            return c && (c->loggedIn() || c->loginFailed());
        }));
        ASSERT_TRUE(PlayfabGameController::Instance(world())->loggedIn());
        Settle();
        Press("Canvas/Header/Sats/RedeemButton");
        ASSERT_TRUE(StepUntil([&] {
            eng::GameObject* panel = world().Find("Canvas/WithdrawPanel");
            return world().activeSceneIndex() == kOnlineScene && panel && panel->activeInHierarchy();
        }));
    }
    void WithdrawAll() {
        Press("Canvas/WithdrawPanel/WithdrawButton");
        Settle();
    }
    eng::ui::Button& Control() {
        return *world().Find("Canvas/WithdrawPanel/WithdrawButton")->GetComponent<eng::ui::Button>();
    }
    std::string Label() {
        return world().Find("Canvas/WithdrawPanel/TimeLabel")->GetComponent<eng::ui::Text>()->text;
    }
    float Ring() {
        return world().Find("Canvas/WithdrawPanel/LockRing/Fill")->GetComponent<eng::ui::Image>()->fillAmount;
    }
    // The countdown of the label in seconds, or -1 when it shows none.
    long long Countdown() {
        int h = 0, m = 0, s = 0;
        char tail[64] = {};
        if (std::sscanf(Label().c_str(), "Come back in %d:%d:%d%63[^\n]", &h, &m, &s, tail) != 4 ||
            std::string(tail) != " to more Withdrawal")
            return -1;
        return h * 3600LL + m * 60 + s;
    }
    bool CountingDown() {
        return StepUntil([&] { return Countdown() > 0; });
    }

    long long offset_ = 0;
};

TEST_F(CashOutLockFlowTest, TheLimitLocksTheControlUntilTheServersDayRollsAndTheLockOutlivesTheScreen) {
    ServerAt(16);  // the server's day reset (midnight) comes before the 12 h wait ends
    const long long account = Player(200);
    UseTheServersClock();
    OpenWithdrawPanel();
    EXPECT_EQ(Label(), TimeCashOutMnager::kOpenText);
    EXPECT_TRUE(Control().interactable);

    WithdrawAll();
    ASSERT_TRUE(CountingDown()) << Label();
    EXPECT_FALSE(Control().interactable);
    EXPECT_NEAR(Countdown(), SecondsToServersMidnight(), 5) << Label();
    EXPECT_NEAR(Ring(), 8.0 / 12.0, 0.002) << "the fraction of the wait left";
    EXPECT_EQ(servertest::ReadPayoutLog(payout_->port()).paid, 200);
    TimeCashOutMnager* first = TimeCashOutMnager::instance(world());
    ASSERT_NE(first, nullptr);

    // New points while locked: a withdrawal that slips past the control is not sent, and nothing reopens it.
    servertest::Fund(serverDir_.path(), account, 10);
    PlayfabGameController::Instance(world())->GetPoint();
    Settle();
    ASSERT_EQ(PlayfabGameController::Instance(world())->Totalsats, 10);
    PlayfabGameController::Instance(world())->Withdraw(0);
    Settle();
    EXPECT_FALSE(PlayfabGameController::Instance(world())->withdrawing());
    EXPECT_FALSE(Control().interactable);
    EXPECT_EQ(PlayfabGameController::Instance(world())->Totalsats, 10);

    // To the menu and back: the lock belongs to the screen, its start to the store.
    Press("Canvas/WithdrawPanel/CloseButton");
    ASSERT_TRUE(StepUntil([&] { return world().activeSceneIndex() == kMenuScene; }));
    EXPECT_EQ(TimeCashOutMnager::instance(world()), nullptr) << "the ref outlived its screen";
    Press("Canvas/Header/Sats/RedeemButton");
    bool everOpen = false;
    ASSERT_TRUE(StepUntil([&] {
        if (eng::GameObject* b = world().Find("Canvas/WithdrawPanel/WithdrawButton"))
            everOpen |= b->GetComponent<eng::ui::Button>()->interactable;
        return world().activeSceneIndex() == kOnlineScene && Countdown() > 0;
    }));
    EXPECT_FALSE(everOpen) << "the control opened while the time was checked";
    ASSERT_NE(TimeCashOutMnager::instance(world()), nullptr);
    EXPECT_NE(TimeCashOutMnager::instance(world()), first) << "the screen's new lock registers itself";
    EXPECT_NEAR(Countdown(), SecondsToServersMidnight(), 5) << "the same end: " << Label();

    // The server's day rolls; the next time check opens the control, and the server agrees.
    ServerLater(9 * 3600);
    TimeCashOutMnager::instance(world())->validateTime();
    ASSERT_TRUE(StepUntil([&] { return Label() == TimeCashOutMnager::kOpenText; })) << Label();
    EXPECT_TRUE(Control().interactable);
    EXPECT_FLOAT_EQ(Ring(), 0.0f);
    WithdrawAll();
    EXPECT_EQ(servertest::ReadPayoutLog(payout_->port()).paid, 210);
    EXPECT_TRUE(Control().interactable) << "below the new day's limit";
}

TEST_F(CashOutLockFlowTest, AFasterFrameClockMovesNeitherTheRingNorTheLock) {
    ServerAt(10);  // 12 h wait ends at 22:00, before the server's reset
    Player(200);
    UseTheServersClock();
    OpenWithdrawPanel();
    WithdrawAll();
    ASSERT_TRUE(CountingDown()) << Label();
    EXPECT_NEAR(Countdown(), kWait, 5) << Label();

    // Ten minutes of frame time per frame: the clocks count real time, so nothing moves with it.
    float lowest = Ring();
    bool everOpen = false;
    for (int frame = 0; frame < 200; ++frame) {
        world().Step(600.f);
        lowest = std::min(lowest, Ring());
        everOpen |= Control().interactable;
    }
    EXPECT_GT(lowest, 0.99f) << "the ring follows the network clock, not the frame clock";
    EXPECT_FALSE(everOpen);
    EXPECT_NEAR(Countdown(), kWait, 5) << Label();
}

TEST_F(CashOutLockFlowTest, WithNoTimeReadTheLimitLeavesTheControlClosedUntilATimeArrives) {
    ServerAt(10);
    Player(200);
    OpenWithdrawPanel();  // the clocks stay on the offline source
    WithdrawAll();
    ASSERT_TRUE(StepUntil([&] { return Label() == TimeCashOutMnager::kLockedText; })) << Label();
    for (int i = 0; i < 30; ++i)
        engine_->Step();
    EXPECT_EQ(Label(), TimeCashOutMnager::kLockedText);
    EXPECT_FALSE(Control().interactable);
    EXPECT_EQ(eng::PlayerPrefs::GetString("CashOutLockStart"), TimeCashOutMnager::kStandby)
        << "the lock waits for a time to begin at";

    // The network comes back: the lock asks again by itself and begins at the server's time.
    UseTheServersClock();
    ASSERT_TRUE(StepUntil([&] { return Countdown() > 0; }, 30s)) << Label();
    EXPECT_NEAR(Countdown(), kWait, 5);
    EXPECT_FALSE(Control().interactable);
}

// What the player sees of the panel and of the menu's points strip: every control on the screen and inside
// its box, none on another, and every line the lock can show set within its label at the label's size.
class LockLayoutTest : public CashOutLockFlowTest {
  protected:
    eng::Rect On(const std::string& path) {
        eng::GameObject* o = world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        auto* rt = o ? o->GetComponent<eng::ui::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenRect() : eng::Rect{};
    }
    // The screen: the pixels of the canvas the object is drawn on.
    eng::Rect Screen(const std::string& path) {
        eng::GameObject* o = world().Find(path);
        auto* canvas = o ? o->GetComponentInParent<eng::Canvas>() : nullptr;
        EXPECT_NE(canvas, nullptr) << path;
        return canvas ? canvas->pixelRect() : eng::Rect{};
    }
    static bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }
    // `parts` lie inside `box`, and no two of them overlap.
    void ExpectLaidOut(const std::string& box, const std::vector<std::string>& parts) {
        eng::Rect outer = On(box);
        EXPECT_TRUE(Inside(outer, Screen(box))) << box << " leaves the screen";
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(Inside(On(parts[i]), outer)) << parts[i] << " leaves " << box;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_EQ(
                    On(parts[i]).Intersect(On(parts[j])).width * On(parts[i]).Intersect(On(parts[j])).height,
                    0.0f)
                    << parts[i] << " overlaps " << parts[j];
        }
    }
    void ExpectFits(const std::string& path, const std::string& text) {
        auto* label = world().Find(path)->GetComponent<eng::ui::Text>();
        eng::Vec2 size = eng::Fonts::Measure(text, static_cast<float>(label->fontSize), label->bold);
        eng::Rect room = On(path);
        EXPECT_LE(size.x, room.width - 4) << "\"" << text << "\" in " << path;
        EXPECT_LE(size.y, room.height) << "\"" << text << "\" in " << path;
    }
};

TEST_F(LockLayoutTest, TheWithdrawPanelAndTheMenusPointsStripFitTheirTexts) {
    ASSERT_TRUE(eng::Fonts::Available());
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(StepUntil([&] { return world().activeSceneIndex() == kMenuScene; }));
    engine_->Step();
    const std::string strip = "Canvas/Header/Sats/";
    ExpectLaidOut("Canvas/Header/Sats",
                  {strip + "SatValue", strip + "RedeemButton", strip + "WheelButton", strip + "InviteButton",
                   strip + "LeadersButton", strip + "HelpButton"});
    ExpectFits(strip + "SatValue", "9999 sats");
    for (const char* button :
         {"RedeemButton", "WheelButton", "InviteButton", "LeadersButton", "HelpButton"}) {
        std::string label = strip + button + "/Label";
        ExpectFits(label, world().Find(label)->GetComponent<eng::ui::Text>()->text);
    }

    world().LoadScene(kOnlineScene);
    ASSERT_TRUE(StepUntil([&] { return world().activeSceneIndex() == kOnlineScene; }));
    auto* panels = world().FindObjectOfType<OnlinePanels>();
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(panels->WithdrawPanel);
    panels->WithdrawPanel->SetActive(true);
    engine_->Step();
    const std::string panel = "Canvas/WithdrawPanel/";
    ExpectLaidOut(panel + "Box",
                  {panel + "Title", panel + "Today", panel + "FillText", panel + "Bar",
                   panel + "WithdrawButton", panel + "LockRing", panel + "TimeLabel", panel + "CloseButton",
                   panel + "PayoutHandle", panel + "PayoutLoginButton"});
    for (const char* line : {TimeCashOutMnager::kOpenText, TimeCashOutMnager::kLockedText,
                             "Checking the time", "Come back in 23:59:59 to more Withdrawal"})
        ExpectFits(panel + "TimeLabel", line);
    ExpectFits(panel + "FillText", "200/200");
    ExpectFits(panel + "PayoutLoginButton/Label", "Payout login");
    ExpectFits(panel + "WithdrawButton/Label", "Withdraw all");
}

}  // namespace
}  // namespace ps
