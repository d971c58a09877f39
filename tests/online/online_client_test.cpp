// The game's online client in a headless engine against a real pentashot-server on a free loopback port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "claim_support.h"
#include "online/leaderboard_manager.h"
#include "online/online_outbox.h"
#include "online/online_panels.h"
#include "online/payout_login.h"
#include "online/playfab_game_controller.h"
#include "online/register.h"
#include "online/response_data.h"
#include "online_engine.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_room.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/register.h"
#include "server/game/service.h"
#include "server/payout/payout_service.h"
#include "server_harness.h"
#include "support/settle_requests.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace ps {
namespace {

using namespace std::chrono_literals;
using servertest::ApiClient;
using servertest::InProcessPayout;
using servertest::InProcessServer;

// A loopback proxy in front of the server: it forwards every request, and cuts the connection after
// forwarding the first `dropLogins` logins, so the server did the work and the client never reads it.
class ReplyCuttingProxy {
  public:
    ReplyCuttingProxy(int serverPort, int dropLogins)
        : upstream_("127.0.0.1", serverPort), drops_(dropLogins) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Headers headers;
            for (const auto& [name, value] : req.headers)
                if (name == "Authorization" || name == "Idempotency-Key") headers.emplace(name, value);
            auto answer = req.method == "GET" ? upstream_.Get(req.path.c_str(), req.params, headers)
                          : req.method == "PUT"
                              ? upstream_.Put(req.path.c_str(), headers, req.body, "application/json")
                              : upstream_.Post(req.path.c_str(), headers, req.body, "application/json");
            if (!answer) {
                res.status = 502;
                return;
            }
            if (req.path == "/v1/login" && drops_.fetch_sub(1) > 0) {
                // The length is promised and never sent: the client sees the connection cut mid-reply.
                res.set_content_provider(answer->body.size(), "application/json",
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, "application/json");
        };
        http_.Get(".*", forward);
        http_.Post(".*", forward);
        http_.Put(".*", forward);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~ReplyCuttingProxy() {
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }

  private:
    httplib::Client upstream_;
    std::atomic<int> drops_;
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

class OnlineClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.dataDir = serverDir_.path().string();
        StartServer();
    }
    void TearDown() override {
        StopGame();
        server_.reset();
    }
    void StartServer() {
        server_ = std::make_unique<InProcessServer>(config_, port_);
        port_ = server_->port();
    }
    // A game start: a fresh engine on the same player store, a scene with the online objects.
    void StartGame(int port = 0) {
        StopGame();
        engine_ = MakeOnlineEngine(playerDir_.path());
        eng::World& world = engine_->world();
        auto text = [&](const std::string& name) {
            return world.CreateObject(name)->AddComponent<eng::ui::Text>();
        };
        auto panel = [&](const std::string& name, bool active) {
            eng::GameObject* o = world.CreateObject(name);
            o->SetActive(active);
            return o;
        };
        // Built inactive and woken once wired, as a scene load does.
        eng::GameObject* host = world.CreateObject("Online");
        host->SetActive(false);
        board_ = host->AddComponent<LeaderboardManager>();
        for (int i = 0; i < 10; ++i) {
            board_->RankTxt.push_back(text("Rank" + std::to_string(i)));
            board_->NameTxt.push_back(text("Name" + std::to_string(i)));
            board_->ScoreTxt.push_back(text("Score" + std::to_string(i)));
            board_->RankTxt.back()->text = "-";
        }
        board_->WinnerTxt = text("Winner");
        board_->URankTxt = text("URank");
        board_->UNameTxt = text("UName");
        board_->UScoreTxt = text("UScore");
        board_->URankTxt->text = "none";
        controller_ = host->AddComponent<PlayfabGameController>();
        controller_->serverUrl = "http://127.0.0.1:" + std::to_string(port ? port : port_);
        controller_->UserNameField = world.CreateObject("NameField")->AddComponent<eng::ui::InputField>();
        controller_->UserNoticeText = text("Notice");
        controller_->RedeemSatsTxt = text("Sats");
        controller_->WaitingText = text("Waiting");
        controller_->loding_canva = panel("Loading", false);
        controller_->UserNamePanel = panel("NamePanel", false);
        controller_->EarnSatPanel = panel("EarnSat", false);
        controller_->WannaUseLeaderboard = true;
        host->SetActive(true);
    }
    void StopGame() {
        if (engine_) engine_->store().Commit();
        engine_.reset();
        controller_ = nullptr;
        board_ = nullptr;
    }
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    // Steps until the room has nothing in flight (replies delivered, follow-ups too).
    void Settle() { testsupport::SettleRequests(*engine_); }
    void LogIn() {
        StartGame();
        ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn() || controller_->loginFailed(); }));
        ASSERT_TRUE(controller_->loggedIn());
        Settle();
    }
    // A second player straight through the API.
    servertest::Player OtherPlayer(const std::string& device, const std::string& name, int score) {
        ApiClient api(port_);
        auto p = servertest::LoginNew(api, device);
        api.Post("/v1/name", {{"displayName", name}}, p.session, "name");
        // A score stands only where verified runs support it.
        servertest::SupportScore(*servertest::OpenDatabaseOf(config_), p.account, score);
        api.Post("/v1/functions/UpdateHighScore", {{"amount", score}}, p.session, "score");
        return p;
    }

    testsupport::TempDir serverDir_{"pentashot-server"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    server::ServerConfig config_;
    int port_ = 0;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<eng::Engine> engine_;
    // Borrowed from the engine's world: valid from StartGame until the next StopGame, and replaced
    // by each new start.
    PlayfabGameController* controller_ = nullptr;
    LeaderboardManager* board_ = nullptr;
};

TEST_F(OnlineClientTest, FirstLaunchCreatesTheAccountAsksForANameAndReloginUsesTheKeptSecret) {
    eng::LogCapture log;
    LogIn();
    EXPECT_FALSE(controller_->loding_canva->activeSelf());
    EXPECT_TRUE(controller_->UserNamePanel->activeSelf());  // no display name yet
    std::string secret = engine_->store().GetString("OnlineAccountSecret");
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_TRUE(controller_->EarnSatPanel->activeSelf());

    // The controller's scene again in the same run: its copy removes itself, and neither it nor the
    // panels that scene hands over show the intro again.
    eng::GameObject* firstIntro = controller_->EarnSatPanel.get();
    firstIntro->SetActive(false);
    eng::World& world = engine_->world();
    eng::GameObject* again = world.CreateObject("OnlineAgain");
    again->SetActive(false);
    eng::GameObject* intro = world.CreateObject("EarnSatAgain");
    intro->SetActive(false);
    again->AddComponent<PlayfabGameController>()->EarnSatPanel = intro;
    world.CreateObject("PanelsAgain")->AddComponent<OnlinePanels>()->EarnSatPanel = intro;
    again->SetActive(true);
    engine_->StepFrames(2);
    EXPECT_EQ(PlayfabGameController::Instance(world), controller_);
    EXPECT_EQ(world.Find("OnlineAgain"), nullptr) << "the later copy removes its own object";
    EXPECT_FALSE(firstIntro->activeSelf());  // once per application run
    EXPECT_FALSE(intro->activeSelf());

    LogIn();  // the next start of the game
    EXPECT_EQ(engine_->store().GetString("OnlineAccountSecret"), secret);
    EXPECT_TRUE(controller_->EarnSatPanel->activeSelf());
    EXPECT_EQ(server_->service().rankIndex().Size(), 0);
}

// The first login's reply is lost after the server made the account: the retry, or the next start of the
// game, asks again with the label and secret kept before the first request, and gets that account.
TEST_F(OnlineClientTest, AFirstLoginWhoseReplyIsLostIsAskedAgainForTheSameAccount) {
    eng::LogCapture log;
    {
        ReplyCuttingProxy everyReplyLost(port_, 100);
        StartGame(everyReplyLost.port());
        ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn() || controller_->loginFailed(); }, 30s));
        EXPECT_TRUE(controller_->loginFailed());
        StopGame();
    }
    auto accounts = [&] {
        return server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string())
            ->Query("SELECT COUNT(*) FROM accounts")
            .at(0)
            .Int(0);
    };
    ASSERT_EQ(accounts(), 1) << "the server made the account; the client never heard";
    {
        ReplyCuttingProxy firstReplyLost(port_, 1);
        StartGame(firstReplyLost.port());
        ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn() || controller_->loginFailed(); }, 30s));
        EXPECT_TRUE(controller_->loggedIn()) << "the room's retry logs in";
        StopGame();
    }
    LogIn();
    EXPECT_EQ(accounts(), 1);
}

TEST_F(OnlineClientTest, TheNamePanelShowsADifferentTextForTakenInvalidAndOffline) {
    // Takes the name that the first case asks for in lower case, so that case also shows that
    // names differing in letter case clash.
    OtherPlayer("other-device", "Marble King", 10);
    LogIn();
    struct Case {
        const char* name;
        const char* notice;
    };
    for (const Case& c : {Case{"marble king", PlayfabGameController::kNameTaken},
                          Case{"x", PlayfabGameController::kNameInvalid}}) {
        // Emptied before each attempt, because the wait below ends on any text and would otherwise
        // accept the notice of the previous case.
        controller_->UserNoticeText->text.clear();
        controller_->UserNameField->text = c.name;
        controller_->SetName();
        ASSERT_TRUE(StepUntil([&] { return !controller_->UserNoticeText->text.empty(); })) << c.name;
        EXPECT_EQ(controller_->UserNoticeText->text, c.notice) << c.name;
        EXPECT_TRUE(controller_->UserNamePanel->activeSelf());
    }
    controller_->UserNameField->text = "Shooter";
    controller_->SetName();
    // A name that is accepted closes the panel, whereas the two refusals above left it open for
    // another try.
    ASSERT_TRUE(StepUntil([&] { return !controller_->UserNamePanel->activeSelf(); }));

    // With the server gone the request gets no answer, which must give a different notice from a
    // refusal.
    server_.reset();
    controller_->UserNoticeText->text.clear();
    controller_->SetPlayerDisplayName("Another");
    ASSERT_TRUE(StepUntil([&] { return !controller_->UserNoticeText->text.empty(); }, 20s));
    EXPECT_EQ(controller_->UserNoticeText->text, PlayfabGameController::kNameOffline);
}

TEST_F(OnlineClientTest, AnOlderReplyArrivingLastDoesNotHideANewerBalance) {
    LogIn();
    // The login has already set a version, so the made-up replies count upwards from it. Fixed
    // small numbers could be older than what the controller has seen.
    long long v = controller_->balanceVersion();
    // Builds a successful reply with the balance as text in "data". The "balances" object stays at
    // 0, so a total of 7 can have come from "data" alone.
    auto reply = [](const std::string& data, long long version) {
        BackendReply r;
        r.answered = true;
        r.status = 200;
        r.body = R"({"type":"getPoints","success":true,"data":")" + data +
                 R"(","balances":{"PT":0,"SR":0},"version":)" + std::to_string(version) + "}";
        return r;
    };
    controller_->OnPointsResult(reply("7", v + 2));
    EXPECT_EQ(controller_->Totalsats, 7);
    controller_->OnPointsResult(reply("41", v + 1));  // overtaken on the way
    EXPECT_EQ(controller_->Totalsats, 7);
    // The version is newer, so the text is what stops this reply. Reading just the leading digits
    // would have given 4.
    controller_->OnPointsResult(reply("4x1", v + 3));  // not a number: unchanged
    EXPECT_EQ(controller_->Totalsats, 7);
    BackendReply refused = reply("99", v + 4);
    // Replacing the body removes the version as well, leaving the answered flag and status 200.
    // Those two are not enough for the reply to count.
    refused.body = R"({"type":"getPoints","success":false,"data":"99"})";
    controller_->OnPointsResult(refused);  // only success is acted on
    EXPECT_EQ(controller_->Totalsats, 7);
    // The same 41 that was ignored at v + 1 is accepted at v + 5, so it was the version that
    // decided and not the value.
    controller_->OnPointsResult(reply("41", v + 5));
    EXPECT_EQ(controller_->Totalsats, 41);
}

TEST_F(OnlineClientTest, LeaderboardRowsFillFromTheTopAndTheOwnRowHidesAtZero) {
    OtherPlayer("p1", "Alpha", 300);
    OtherPlayer("p2", "Beta", 200);
    OtherPlayer("p3", "Gamma", 200);
    LogIn();  // after login the top list loads, then the own row
    EXPECT_EQ(board_->RankTxt[0]->text, "1.");
    EXPECT_EQ(board_->NameTxt[0]->text, "Alpha");
    EXPECT_EQ(board_->ScoreTxt[0]->text, "300");
    EXPECT_EQ(board_->RankTxt[1]->text, "2.");
    EXPECT_EQ(board_->RankTxt[2]->text, "2.");  // a tie
    EXPECT_EQ(board_->RankTxt[3]->text, "-");   // rows not returned keep their text
    EXPECT_EQ(board_->RankTxt[9]->text, "-");
    EXPECT_EQ(board_->WinnerTxt->text, "Alpha");
    EXPECT_EQ(board_->URankTxt->text, "none");  // score 0: no own row

    eng::LogCapture log;
    // This player's verified runs support the score it sends.
    servertest::OpenDatabaseOf(config_)->Exec(
        "INSERT INTO verified_scores (account_id, statistic, value, run_id, updated_at, changed_ms)"
        " SELECT id, 'PlayerScore', 250, 'fixture', 0, 0 FROM accounts"
        " WHERE id NOT IN (SELECT account_id FROM verified_scores)");
    controller_->CheckHighScore(250);
    Settle();
    bool posted = false;
    for (const auto& line : log.lines())
        posted |= line.text == "Score posted to leaderboard: PlayerScore";
    EXPECT_TRUE(posted);
    board_->GetTopPlayers();
    Settle();
    EXPECT_EQ(board_->ScoreTxt[1]->text, "250");
    EXPECT_EQ(board_->URankTxt->text, "2.");
    EXPECT_EQ(board_->UScoreTxt->text, "250");
}

TEST_F(OnlineClientTest, WithoutAServerTheGameGoesOnAndTheOverlayStays) {
    server_.reset();
    eng::LogCapture log;
    StartGame();
    controller_->loding_canva->SetActive(false);
    ASSERT_TRUE(StepUntil([&] { return controller_->loginFailed(); }, 20s));
    EXPECT_TRUE(controller_->loding_canva->activeSelf());
    EXPECT_EQ(controller_->Totalsats, 0);
    bool warned = false;
    for (const auto& line : log.lines())
        warned |= line.text.rfind("Failed to log in to the game server. Error: ", 0) == 0;
    EXPECT_TRUE(warned);
    controller_->ClaimRun({.runId = "r1", .level = 3, .record = "rec", .won = true});  // waits for a login
    EXPECT_EQ(OnlineOutbox::Size(), 1u);
}

// The withdrawal control against a real server and payout provider: the server's amount and bar, one
// request in flight, a pending payment retried with the same key, and no request without a balance.
TEST_F(OnlineClientTest, WithdrawShowsTheServersAmountAndRetriesAPendingPaymentWithTheSameKey) {
    testsupport::TempDir payoutDir("pentashot-payout");
    InProcessPayout payout(payoutDir.path());
    const int payoutPort = payout.port();
    // The payout address and timeout are read when a server is built, so the one from SetUp is
    // stopped and a new one started on the same port.
    server_.reset();
    config_.payoutUrl = payout.url();
    // Shorter than the 1000 ms delay switched on at the provider later, which is what turns that
    // payment into a pending one.
    config_.payoutTimeoutMs = 300;
    StartServer();
    LogIn();
    eng::World& world = engine_->world();
    controller_->ErrorMsg = world.CreateObject("Error")->AddComponent<eng::ui::Text>();
    controller_->NoticeMsg = world.CreateObject("NoticeMsg");
    controller_->FillText = world.CreateObject("FillText")->AddComponent<eng::ui::Text>();
    controller_->FillSlider = world.CreateObject("Fill")->AddComponent<eng::ui::Slider>();
    controller_->WithdrawButton = world.CreateObject("WithdrawButton")->AddComponent<eng::ui::Button>();
    auto* room = world.GetSystem<eng::net::HttpRoom>();
    // The player is the one account in this database, so the first row is the right one. The block
    // closes the connection before other helpers open the file.
    long long account = 0;
    {
        auto db = server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
        account = db->Query("SELECT id FROM accounts").at(0).Int(0);
    }
    // Logged in to the payout service already (the browser login has its own tests).
    servertest::LinkInDatabase(serverDir_.path(), account, 7);
    // Set before the login component is added, so the withdrawals below are not held up by a
    // browser login.
    eng::PlayerPrefs::SetInt(PayoutLogin::kLoggedInKey, 1);
    world.CreateObject("PayoutLogin")->AddComponent<PayoutLogin>();

    controller_->Withdraw(0);  // no balance: nothing is sent
    EXPECT_EQ(room->inFlight(), 0u);
    EXPECT_EQ(controller_->ErrorMsg->text, "NOT ENOUGH BALANCE!");

    // This changes the server's database behind the game's back. The game learns of the 150 points
    // through GetPoint.
    servertest::Fund(serverDir_.path(), account, 150);
    controller_->GetPoint();
    Settle();
    ASSERT_EQ(controller_->Totalsats, 150);
    controller_->Withdraw(0);
    EXPECT_TRUE(controller_->withdrawing());
    EXPECT_FALSE(controller_->WithdrawButton->interactable);
    controller_->Withdraw(0);  // a double tap while the first is in flight sends nothing
    EXPECT_EQ(room->inFlight(), 1u);
    Settle();
    EXPECT_TRUE(controller_->WithdrawButton->interactable);
    EXPECT_EQ(controller_->ErrorMsg->text, "WITHDRAW SUCCESSFUL! 150 sats sent");
    // 150 of the 200 allowed have been used, so the slider stands at 150 / 200 = 0.75 and 50 are
    // left for the next withdrawal.
    EXPECT_EQ(controller_->FillText->text, "150/200");
    EXPECT_FLOAT_EQ(controller_->FillSlider->value(), 0.75f);
    EXPECT_EQ(controller_->Totalsats, 0);

    // 100 more, 50 of them fit today; the provider pays but answers too late, so the first reply is pending.
    servertest::Fund(serverDir_.path(), account, 100);
    controller_->GetPoint();
    Settle();
    ASSERT_EQ(servertest::PayoutApi(payoutPort).Post("/v1/switches", {{"timeoutMs", 1000}}).status, 200);
    controller_->Withdraw(0);
    Settle();
    EXPECT_EQ(controller_->ErrorMsg->text, "the payment of 50 sats is pending");
    // The key is kept while the outcome is open. Sending it again lets the payment be recognised
    // instead of made twice.
    std::string key = controller_->withdrawKey();
    EXPECT_FALSE(key.empty());
    ASSERT_EQ(servertest::PayoutApi(payoutPort).Post("/v1/switches", {{"timeoutMs", 0}}).status, 200);
    controller_->Withdraw(0);
    Settle();
    EXPECT_EQ(controller_->ErrorMsg->text, "WITHDRAW SUCCESSFUL! 50 sats sent");
    EXPECT_EQ(controller_->FillText->text, "200/200");
    // Dropped once the payment is confirmed, so a later withdrawal does not pass for a repeat of
    // this one.
    EXPECT_TRUE(controller_->withdrawKey().empty());
    EXPECT_EQ(controller_->Totalsats, 50);
    // 150 + 50 = 200. Had the retry paid again, the provider's log would show 250.
    EXPECT_EQ(servertest::ReadPayoutLog(payoutPort).paid, 200);

    // The provider is a local of this test and is destroyed before TearDown runs, so the server
    // that calls it is stopped here first.
    server_.reset();
}

}  // namespace
}  // namespace ps
