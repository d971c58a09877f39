// The online client as the game reaches it: it lives from the splash on, the menu's header shows the
// server's balance and leads to the online screen (name, points, leaderboard, the withdrawal bar) and back,
// and a won level's panel credits its point through the client to a real pentashot-server started here on
// a free port, with the payout provider's stand-in beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "flow/level_end_panel.h"
#include "flow/scenes.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "game_with_servers.h"
#include "online/leaderboard_manager.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/net/http_room.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace ps {
namespace {

using namespace std::chrono_literals;

class OnlineFlowTest : public GameWithServers {
  protected:
    // An account made on the server before the game starts, with `points`, and the game's store holding
    // its device label and secret, as after an earlier run; `payoutHandle` links it to the payout service
    // as a finished payout login would.
    long long KnownAccount(long long points, const std::string& payoutHandle = {}) {
        servertest::ApiClient api(server_->port());
        auto player = servertest::LoginNew(api, "pc-known-device");
        servertest::Fund(serverDir_.path(), player.account, points);
        if (!payoutHandle.empty()) {
            servertest::LinkPayout(api, player, payout_->port(), payoutHandle);
            eng::PlayerPrefs::SetInt(PayoutLogin::kLoggedInKey, 1);
        }
        eng::PlayerPrefs::SetString("OnlineDeviceId", "pc-known-device");
        eng::PlayerPrefs::SetString("OnlineAccountSecret", player.secret);
        return player.account;
    }
    PlayfabGameController* Client() { return PlayfabGameController::Instance(world()); }
    bool LoggedIn() {
        return StepUntil([&] {
                   return Client() != nullptr && (Client()->loggedIn() || Client()->loginFailed());
               }) &&
               Client()->loggedIn();
    }
    std::string TextOf(const std::string& path) {
        eng::GameObject* o = world().Find(path);
        return o ? o->GetComponent<eng::ui::Text>()->text : "<no " + path + ">";
    }
    // How far the bar's fill reaches, as laid out for drawing (0 to 1 of the bar's width).
    float DrawnBar() {
        auto* bar = world().Find("Canvas/WithdrawPanel/Bar")->GetComponent<eng::ui::RectTransform>();
        auto* fill = world().Find("Canvas/WithdrawPanel/Bar/Fill")->GetComponent<eng::ui::RectTransform>();
        return fill->rect().size().x / bar->rect().size().x;
    }
};

TEST_F(OnlineFlowTest, TheHeaderLeadsToTheOnlineScreenAndBack) {
    world().Instantiate("Services/Services", {}, {});
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(InScene(kMenuScene));
    Press("Canvas/Header/OnlineButton");
    ASSERT_TRUE(InScene(kOnlineScene));
    ASSERT_TRUE(StepUntil([&] {
        auto* c = PlayfabGameController::Instance(world());
        return c != nullptr && (c->loggedIn() || c->loginFailed());
    }));
    PlayfabGameController& online = *PlayfabGameController::Instance(world());
    ASSERT_TRUE(online.loggedIn());
    Press("Canvas/LeaderboardButton");
    Press("Canvas/BackButton");
    ASSERT_TRUE(InScene(kMenuScene)) << "the online screen's back control";
}

TEST_F(OnlineFlowTest, FromTheSplashTheMenuHeaderShowsTheServersBalanceWithoutTheOnlineScreen) {
    KnownAccount(37);
    world().LoadScene(kSplashScene);
    ASSERT_TRUE(InScene(kSplashScene));
    ASSERT_TRUE(LoggedIn()) << "the client logs in from the first scene";
    Press("Canvas/TapToStart");
    bool onlineSeen = false;
    ASSERT_TRUE(StepUntil([&] {
        onlineSeen |= world().activeSceneIndex() == kOnlineScene;
        return world().activeSceneIndex() == kMenuScene && TextOf("Canvas/Header/Sats/SatValue") == "37 sats";
    })) << TextOf("Canvas/Header/Sats/SatValue");
    EXPECT_FALSE(onlineSeen);
    EXPECT_EQ(world().FindObjectsOfType<PlayfabGameController>(true).size(), 1u)
        << "the menu's own copy removed itself";
}

TEST_F(OnlineFlowTest, TheWithdrawPanelsBarFollowsTodaysWithdrawalsAndFillsAtTheLimit) {
    const long long account = KnownAccount(150, "bar-player");
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(InScene(kMenuScene));
    ASSERT_TRUE(LoggedIn());
    Settle();
    Press("Canvas/Header/Sats/RedeemButton");
    ASSERT_TRUE(InScene(kOnlineScene));
    ASSERT_TRUE(StepUntil([&] { return world().Find("Canvas/WithdrawPanel")->activeInHierarchy(); }));
    PlayfabGameController& online = *Client();
    EXPECT_EQ(TextOf("Canvas/WithdrawPanel/FillText"), "0/200");
    EXPECT_FLOAT_EQ(DrawnBar(), 0.0f);

    Press("Canvas/WithdrawPanel/WithdrawButton");
    Settle();
    engine_->Step();
    EXPECT_EQ(TextOf("Canvas/WithdrawPanel/FillText"), "150/200");
    EXPECT_NEAR(DrawnBar(), 0.75f, 1e-4);
    EXPECT_EQ(online.limitReached, 0) << "no lock below the limit";

    servertest::Fund(serverDir_.path(), account, 100);
    online.GetPoint();
    Settle();
    ASSERT_EQ(online.Totalsats, 100);
    Press("Canvas/WithdrawPanel/WithdrawButton");
    Settle();
    engine_->Step();
    EXPECT_EQ(TextOf("Canvas/WithdrawPanel/FillText"), "200/200");
    EXPECT_NEAR(DrawnBar(), 1.0f, 1e-4);
    EXPECT_EQ(online.limitReached, 1) << "the limit starts the lock";
    EXPECT_EQ(online.Totalsats, 50);

    Press("Canvas/WithdrawPanel/CloseButton");
    ASSERT_TRUE(InScene(kMenuScene)) << "the panel leads back to the header";
    EXPECT_EQ(TextOf("Canvas/Header/Sats/SatValue"), "50 sats");
    Press("Canvas/Header/Sats/RedeemButton");
    ASSERT_TRUE(InScene(kOnlineScene));
    ASSERT_TRUE(StepUntil([&] { return world().Find("Canvas/WithdrawPanel")->activeInHierarchy(); }));
    engine_->Step();
    EXPECT_EQ(TextOf("Canvas/WithdrawPanel/FillText"), "200/200") << "opened again: the server's count";
    EXPECT_NEAR(DrawnBar(), 1.0f, 1e-4);
    EXPECT_EQ(servertest::ReadPayoutLog(payout_->port()).paid, 200);
}

}  // namespace
}  // namespace ps
