// The payout login in a headless engine against a real pentashot-server and payout stand-in on loopback.
// The test plays the browser: it opens the link the game handed to the desktop, posts the payout
// service's form and follows the redirect to the game's own listener.
#include <gtest/gtest.h>

#include <functional>

#include "online/fire_base_database_controller.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "online/register.h"
#include "online_engine.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/desktop/desktop.h"
#include "platform/net/http_room.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/register.h"
#include "server/game/service.h"
#include "server_harness.h"
#include "support/settle_requests.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace ps {
namespace {

using namespace std::chrono_literals;
using servertest::BrowserGet;
using servertest::QueryParam;

// Runs the game's engine against a server and a payout service in the same process, and offers the
// steps that a player and a browser take. SetUp starts the server with the payout address in its
// config, then the game; StartGame may be called again as a restart on the same player store. A
// test starts a login, PlayBrowser answers it from the link that the recording desktop kept, and
// the engine is then stepped until the game has taken it up. Results are read from the server's
// SQLite file and the payout log as well as from the game.
class PayoutLoginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.dataDir = serverDir_.path().string();
        // payout_ is constructed with the fixture, so its address is known before the server that
        // needs it starts.
        config_.payoutUrl = payout_.url();
        server_ = std::make_unique<servertest::InProcessServer>(config_);
        StartGame();
    }
    void TearDown() override {
        // The game stops first, while the server it talks to still exists.
        StopGame();
        server_.reset();
    }
    void StopGame() {
        // Commits before the engine goes, so the next game on this directory finds what this one
        // stored. There is no engine yet on the first start, hence the check.
        if (engine_) engine_->store().Commit();
        engine_.reset();
    }
    // A game start on the same player store: the online object with the client, the login and the record.
    void StartGame(bool useDatabase = false) {
        // The old engine must be gone before another opens the same player directory. The raw
        // pointers into it are all set anew below.
        StopGame();
        engine_ = MakeOnlineEngine(playerDir_.path());
        auto desktop = std::make_unique<eng::RecordingDesktop>();
        // Taken before the move, since the room owns the desktop afterwards. Each start gets a
        // fresh one, so its list of opened links begins empty.
        desktop_ = desktop.get();
        engine_->AddSystem(std::make_unique<eng::DesktopRoom>(std::move(desktop)));
        eng::World& world = engine_->world();
        eng::GameObject* host = world.CreateObject("Online");
        // Stays inactive until the addresses and text fields are set, so no component runs without
        // them.
        host->SetActive(false);
        controller_ = host->AddComponent<PlayfabGameController>();
        // Needs a running server to ask for its port, which is why SetUp creates the server before
        // the game.
        controller_->serverUrl = "http://127.0.0.1:" + std::to_string(server_->port());
        controller_->ErrorMsg = world.CreateObject("Error")->AddComponent<eng::ui::Text>();
        controller_->NoticeMsg = world.CreateObject("NoticeMsg");
        controller_->FillText = world.CreateObject("FillText")->AddComponent<eng::ui::Text>();
        controller_->FillSlider = world.CreateObject("Fill")->AddComponent<eng::ui::Slider>();
        login_ = host->AddComponent<PayoutLogin>();
        login_->loginPageUrl = payout_.url() + "/login";
        login_->useDatabase = useDatabase;
        host->AddComponent<FireBaseDatabaseController>();
        host->SetActive(true);
        // Waits for either outcome, so a refused login fails on the next line at once instead of
        // using up the whole time limit.
        ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn() || controller_->loginFailed(); }));
        ASSERT_TRUE(controller_->loggedIn());
        // Lets requests that follow the login finish, so a test can count those in flight from
        // zero.
        Settle();
    }
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    void Settle() { testsupport::SettleRequests(*engine_); }
    // Opens a separate connection to the file the running server writes, so checks see what was
    // stored and not what the game believes.
    std::unique_ptr<server::Database> ServerDb() {
        return server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
    }
    // Needs a game to have logged in first. The first row will do, because every start in a test
    // uses the same player store and so the same account.
    long long GameAccount() { return ServerDb()->Query("SELECT id FROM accounts").at(0).Int(0); }
    void Fund(long long points) {
        servertest::Fund(serverDir_.path(), GameAccount(), points);
        // The points were added behind the game's back, so the client has to fetch its balance
        // again.
        controller_->GetPoint();
        Settle();
    }
    // The browser: the page the game opened, its form posted, then the way back to the game (`tamper`
    // may change that address first). Returns the game listener's status (0: nobody answered).
    int PlayBrowser(const std::string& handle, const std::string& email,
                    const std::function<std::string(std::string)>& tamper = {}) {
        // Not a fatal assertion, because gtest allows those only in functions that return void.
        if (desktop_->openedLinks().empty()) {
            ADD_FAILURE() << "the game opened no page";
            return 0;
        }
        // The latest link, so a second login in the same game is answered with its own state and
        // listener.
        const std::string link = desktop_->openedLinks().back();
        EXPECT_EQ(BrowserGet(link).status, 200) << link;
        std::string back = servertest::PayoutLoginRedirect(
            payout_.port(), handle, email, QueryParam(link, "redirect_uri"), QueryParam(link, "state"));
        EXPECT_FALSE(back.empty()) << "the payout service refused the form";
        if (tamper) back = tamper(back);
        return BrowserGet(back).status;
    }
    void ExpectNoLineHolds(const eng::LogCapture& log, const std::string& text) {
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(text), std::string::npos) << line.text;
    }

    // Members are destroyed in reverse order, so the directories outlive the payout service, the
    // server and the engine that keep files in them.
    testsupport::TempDir serverDir_{"pentashot-server"}, payoutDir_{"pentashot-payout"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    servertest::InProcessPayout payout_{payoutDir_.path()};
    server::ServerConfig config_;
    std::unique_ptr<servertest::InProcessServer> server_;
    std::unique_ptr<eng::Engine> engine_;
    eng::RecordingDesktop* desktop_ = nullptr;
    PlayfabGameController* controller_ = nullptr;
    PayoutLogin* login_ = nullptr;
};

TEST_F(PayoutLoginTest, AWithdrawalFirstLogsInThroughTheBrowserThenPaysTheLinkedAccount) {
    eng::LogCapture log;
    Fund(150);
    auto* room = engine_->world().GetSystem<eng::net::HttpRoom>();
    controller_->Withdraw(0);
    EXPECT_EQ(room->inFlight(), 0u) << "no withdrawal before the payout login";
    ASSERT_EQ(desktop_->openedLinks().size(), 1u);
    const std::string link = desktop_->openedLinks()[0];
    // Searching from position 0 can match only at the start, so this is a prefix check. It ends at
    // the encoded colon because the listener's port is not known here.
    EXPECT_EQ(link.rfind(payout_.url() + "/login?redirect_uri=http%3A%2F%2F127.0.0.1%3A", 0), 0u) << link;
    EXPECT_TRUE(login_->loggingIn());

    EXPECT_EQ(PlayBrowser("Zoë", "zoe@payout.test"), 200);
    // PlayBrowser steps no frames, so the game takes up the browser's answer in the frames stepped
    // here.
    ASSERT_TRUE(StepUntil([&] { return login_->loggedIn(); }));
    EXPECT_FALSE(login_->loggingIn());
    EXPECT_EQ(login_->gamerTag(), "Zoë");
    EXPECT_EQ(login_->email(), "zoe@payout.test");
    EXPECT_EQ(BrowserGet(QueryParam(link, "redirect_uri")).status, 0) << "the way back closes after use";

    // The same call that opened the login page now pays: the 150 funded points leave as 150 sats.
    controller_->Withdraw(0);
    Settle();
    EXPECT_EQ(controller_->ErrorMsg->text, "WITHDRAW SUCCESSFUL! 150 sats sent");
    long long payee =
        ServerDb()
            ->Query("SELECT payout_account FROM payout_links WHERE account_id = ?", {GameAccount()})
            .at(0)
            .Int(0);
    servertest::PayoutTotals paid = servertest::ReadPayoutLog(payout_.port());
    // The total and the linked account's share are both 150, so nothing went to another account.
    EXPECT_EQ(paid.paid, 150);
    EXPECT_EQ(paid.paidByAccount[payee], 150);

    StartGame();  // the login is kept in the player's store
    EXPECT_TRUE(login_->loggedIn());
    EXPECT_EQ(login_->gamerTag(), "Zoë");
    EXPECT_EQ(login_->email(), "zoe@payout.test");
    ExpectNoLineHolds(log, "zoe@payout.test");
}

TEST_F(PayoutLoginTest, AWayBackWithAnotherStateOrNoneInTimeLinksNothing) {
    eng::LogCapture log;
    login_->StartLogin();
    login_->StartLogin();  // one login at a time
    ASSERT_EQ(desktop_->openedLinks().size(), 1u);
    // Cuts the address at its state and appends another, so "...&state=abc" becomes
    // "...&state=forged". The browser still gets a 200; the refusal shows only in the game's state
    // and log.
    EXPECT_EQ(
        PlayBrowser("mallory", "m@payout.test",
                    [](std::string back) { return back.substr(0, back.find("&state=")) + "&state=forged"; }),
        200);
    ASSERT_TRUE(StepUntil([&] { return !login_->loggingIn(); }));
    Settle();
    EXPECT_FALSE(login_->loggedIn());
    EXPECT_TRUE(log.Contains("did not carry this login's state"));
    EXPECT_EQ(ServerDb()->Query("SELECT COUNT(*) FROM payout_links").at(0).Int(0), 0);

    // Shortened so that the login gives up well within the 3 seconds allowed below. Nobody plays
    // the browser this time.
    login_->waitSeconds = 0.2f;
    login_->StartLogin();
    // The refused login does not block a new one, which opens a second page.
    ASSERT_EQ(desktop_->openedLinks().size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return !login_->loggingIn(); }, 3s));
    EXPECT_TRUE(log.Contains("The payout login timed out"));
    EXPECT_EQ(BrowserGet(QueryParam(desktop_->openedLinks()[1], "redirect_uri")).status, 0);
    EXPECT_FALSE(login_->loggedIn());
}

TEST_F(PayoutLoginTest, TheServerAskingForThePayoutLoginOpensItAndShowsItsText) {
    // Logged in here by an old flag, but this server holds no link for the account.
    eng::PlayerPrefs::SetInt(PayoutLogin::kLoggedInKey, 1);
    // Saved before the restart, so the next game reads the flag from the same player directory.
    eng::PlayerPrefs::Save();
    StartGame();
    ASSERT_TRUE(login_->loggedIn());
    Fund(80);
    // The game believes it is logged in, so the request does go out and it is the server's refusal
    // that opens the page.
    controller_->Withdraw(0);
    Settle();
    EXPECT_EQ(controller_->ErrorMsg->text, "please login with ZEBEDEE");
    EXPECT_EQ(desktop_->openedLinks().size(), 1u);
    EXPECT_TRUE(login_->loggingIn());
    // The refused withdrawal cost no points, and the payout service recorded no payment.
    EXPECT_EQ(controller_->Totalsats, 80);
    EXPECT_TRUE(servertest::ReadPayoutLog(payout_.port()).statusById.empty());
}

TEST_F(PayoutLoginTest, WithTheDatabaseOptionEachLoginWritesTheAccountsOneRecordWhateverTheHandle) {
    EXPECT_EQ((User{"a/b", "x@y"}.ToJson().dump()), R"({"GamerTag":"a/b","Email":"x@y"})");
    eng::LogCapture log;
    StartGame(/*useDatabase=*/true);
    // Characters that carry meaning in a path, a query or an escape, and bytes beyond ASCII. Each
    // handle must reach the database unchanged.
    const char* handles[] = {"a/b", "50%", "who?", "#tag", "Zo\xC3\xAB/\xE6\x88\x98"};
    int n = 0;
    for (const char* handle : handles) {
        SCOPED_TRACE(handle);
        std::string email = "player" + std::to_string(n++) + "@payout.test";
        login_->StartLogin();
        EXPECT_EQ(PlayBrowser(handle, email), 200);
        // From the second round on the player is already logged in, so the wait must also see the
        // new handle.
        ASSERT_TRUE(StepUntil([&] { return login_->loggedIn() && login_->gamerTag() == handle; }));
        Settle();
        auto rows = ServerDb()->Query("SELECT account_id, gamer_tag, email FROM remote_records");
        // Still one row after the fifth login: each one replaces the account's record instead of
        // adding another.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Int(0), GameAccount());
        EXPECT_EQ(rows[0].Text(1), handle);
        EXPECT_EQ(rows[0].Text(2), email);
        ExpectNoLineHolds(log, email);
    }
}

}  // namespace
}  // namespace ps
