// The payout login as the online screen wires it: the withdraw panel's login control opens the payout
// page, the test plays the browser, and the scene's database option writes the remote record; the
// panel's withdraw control then pays the linked account. Real servers on free loopback ports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "flow/scenes.h"
#include "game/game_engine.h"
#include "game_with_servers.h"
#include "online/fire_base_database_controller.h"
#include "online/leaderboard_manager.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/desktop/desktop.h"
#include "platform/net/http_room.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "server/db/database.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace ps {
namespace {

using namespace std::chrono_literals;

using PayoutLoginFlowTest = GameWithServers;

// Drives the withdraw panel through its own controls, first to link an account and then to pay it.
// The link the game hands to the recording desktop supplies the redirect address and state for the
// simulated browser, and the request to the returned address is what lets the game's login finish.
// From then on each result is checked on both sides: on screen, and in the server's database or
// the payout service's log. The steps build on each other, since the withdrawal needs the linked
// account and the funded balance.
TEST_F(PayoutLoginFlowTest, TheWithdrawPanelsLoginControlLinksTheAccountWritesTheRecordAndThenPays) {
    world().Instantiate("Services/Services", {}, {});
    world().LoadScene(kOnlineScene);
    // A failed login ends the wait as well, so the assertion after it reports the failure at once
    // instead of after a timeout.
    ASSERT_TRUE(StepUntil([&] {
        auto* c = PlayfabGameController::Instance(world());
        return world().activeSceneIndex() == kOnlineScene && c && (c->loggedIn() || c->loginFailed());
    }));
    PlayfabGameController& online = *PlayfabGameController::Instance(world());
    ASSERT_TRUE(online.loggedIn());
    auto* login = world().FindObjectOfType<PayoutLogin>();
    ASSERT_NE(login, nullptr);
    ASSERT_FALSE(login->loggedIn());

    Press("Canvas/CashOutButton");
    Press("Canvas/WithdrawPanel/PayoutLoginButton");
    auto& desktop = dynamic_cast<eng::RecordingDesktop&>(eng::DesktopRoom::Of(world()));
    ASSERT_EQ(desktop.openedLinks().size(), 1u);
    const std::string link = desktop.openedLinks()[0];
    // A match at position 0 makes this a prefix test, so the query may hold anything at this
    // point.
    ASSERT_EQ(link.rfind(payout_->url() + "/login?", 0), 0u) << link;
    // The redirect address and the state come out of the opened link itself, so the answer belongs
    // to the login the panel has just started.
    std::string back = servertest::PayoutLoginRedirect(payout_->port(), "rocket/fan", "rocket@payout.test",
                                                       servertest::QueryParam(link, "redirect_uri"),
                                                       servertest::QueryParam(link, "state"));
    ASSERT_EQ(servertest::BrowserGet(back).status, 200);
    ASSERT_TRUE(StepUntil([&] { return login->loggedIn(); }));
    eng::GameObject* handle = world().Find("Canvas/WithdrawPanel/PayoutHandle");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetComponent<eng::ui::Text>()->text, "rocket/fan");

    auto db = server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
    // The panel's login state and the remote row are separate results, so the row gets its own
    // wait before its columns are read.
    ASSERT_TRUE(StepUntil([&] { return !db->Query("SELECT 1 FROM remote_records").empty(); }));
    auto record = db->Query("SELECT gamer_tag, email FROM remote_records");
    EXPECT_EQ(record.at(0).Text(0), "rocket/fan");
    EXPECT_EQ(record.at(0).Text(1), "rocket@payout.test");

    long long account = db->Query("SELECT id FROM accounts").at(0).Int(0);
    servertest::Fund(serverDir_.path(), account, 60);
    // The funding goes in through the server's data folder, behind the game's back, so the balance
    // is asked for again before Totalsats is expected to reach 60.
    online.GetPoint();
    ASSERT_TRUE(StepUntil([&] { return online.Totalsats == 60; }));
    Press("Canvas/WithdrawPanel/WithdrawButton");
    // Waits for the end of the withdrawal as well as the zero balance, since the notice and the
    // payout log are read right after.
    ASSERT_TRUE(StepUntil([&] { return online.Totalsats == 0 && !online.withdrawing(); }));
    EXPECT_EQ(world().Find("Canvas/NoticeMsg/ErrorMsg")->GetComponent<eng::ui::Text>()->text,
              "WITHDRAW SUCCESSFUL! 60 sats sent");
    EXPECT_EQ(servertest::ReadPayoutLog(payout_->port()).paid, 60);
}

}  // namespace
}  // namespace ps
