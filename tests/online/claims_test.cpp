// Run tickets and claims of the online client, against a scripted server: every level start takes its own
// ticket (from a stock kept in the store, so offline starts have one too), a finished run goes out as a
// claim through the outbox and is asked about until the server has judged it, and a lost reply, a refusal
// or a busy server each end as they should, with nothing dropped that the server did not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "fake_game_server.h"
#include "online/base64.h"
#include "online/leaderboard_manager.h"
#include "online/online_claims.h"
#include "online/online_outbox.h"
#include "online/playfab_game_controller.h"
#include "online/register.h"
#include "online/run_tickets.h"
#include "online_engine.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_room.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/register.h"
#include "proof/run_session.h"
#include "support/settle_requests.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using namespace std::chrono_literals;
using testing_fake::Answer;
using testing_fake::Call;
using testing_fake::FakeGameServer;

using nlohmann::json;

// The server and the player's directory last for the whole test, while StartGame replaces the
// engine. That is how a test plays through a restart: what was stored is there again, what was
// held in memory is gone.
class ClaimsTest : public ::testing::Test {
  protected:
    void TearDown() override { StopGame(); }
    // A game start on the same player store; `online` false: no server configured.
    void StartGame(bool online = true) {
        // The earlier game must be stopped and its store written before a new engine opens the
        // same directory.
        StopGame();
        engine_ = MakeOnlineEngine(playerDir_.path());
        eng::World& world = engine_->world();
        eng::GameObject* host = world.CreateObject("Online");
        // Inactive until the address and the label are set, so that the controller does not wake
        // without them.
        host->SetActive(false);
        controller_ = host->AddComponent<PlayfabGameController>();
        controller_->serverUrl = online ? server_.url() : "";
        controller_->WaitingText = world.CreateObject("Waiting")->AddComponent<eng::ui::Text>();
        host->SetActive(true);
        // Short waits in seconds, so that retries do not slow the tests. The first, 50 ms, is also
        // far below the one second that a busy server asks for, so the two can be told apart.
        controller_->claims().SetSteps(0.05, 0.4);
        engine_->Step();
    }
    void StopGame() {
        // The commit has to come before the engine is destroyed, since the next game reads the
        // store from disk.
        if (engine_) engine_->store().Commit();
        engine_.reset();
        // The controller belonged to the engine's world, so the pointer is dangling from here on.
        controller_ = nullptr;
    }
    void LogIn() {
        StartGame();
        // Waits for either outcome, so that a failed login ends the wait at once and the next line
        // reports it.
        ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn() || controller_->loginFailed(); }));
        ASSERT_TRUE(controller_->loggedIn());
        // Lets the requests that follow a login finish as well, so the ticket stock is filled when
        // a test goes on.
        Settle();
    }
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    void Settle() { testsupport::SettleRequests(*engine_); }
    eng::World& world() { return engine_->world(); }
    // A level run as the level reports it: its start takes a ticket, its end hands over the record.
    std::string PlayRun(bool won = true, const std::string& encoded = "rec\x01\x02") {
        const std::string runId = RunSession::Of(world()).TakeTicket(world()).runId;
        FinishedRun run;
        run.record.runId = runId;
        run.record.level = 4;
        run.record.result = {.won = won, .wavesCleared = 3, .coins = 7};
        run.encoded = encoded;
        RunSession::Of(world()).Finish(run);
        return runId;
    }
    // A run the claims do not know gives Unrecorded, so a wait on a state can poll before the run
    // has been handed over.
    ClaimState StateOf(const std::string& runId) {
        auto view = controller_->claims().Find(runId);
        return view ? view->state : ClaimState::Unrecorded;
    }
    // The line as the player would read it. The balance in it comes from the controller, so it
    // also shows whether the verified balance arrived.
    std::string Line() {
        auto claim = controller_->latestClaim();
        return claim ? ClaimLine(*claim, controller_->Totalsats) : "<none>";
    }

    // Declared first and so destroyed last: the server is still there while the engine and its
    // requests are taken down.
    FakeGameServer server_;
    testsupport::TempDir playerDir_{"pentashot-player"};
    std::unique_ptr<eng::Engine> engine_;
    PlayfabGameController* controller_ = nullptr;
};

TEST_F(ClaimsTest, TheTicketStockTakesEachTicketOnceSoonestExpiryFirstAndKeepsOverARestart) {
    StartGame(false);
    // A ticket holds a run id, a seed and an expiry, and the second argument is the time now. At
    // 50 the ticket "old", which expired at 40, is not kept.
    RunTicketStock::Add({{"a", 1, 100}, {"b", 2, 300}, {"c", 3, 200}, {"old", 4, 40}}, 50);
    RunTicketStock::Add({{"a", 9, 999}}, 50);  // known already: the first one stays
    // A restart between writing and reading, so the tickets checked next come from the store.
    StartGame(false);
    EXPECT_EQ(RunTicketStock::Tickets(50),
              (std::vector<StoredTicket>{{"a", 1, 100}, {"b", 2, 300}, {"c", 3, 200}}));
    // The soonest expiry goes out first, 100 before 200 and 300, so that fewer tickets lapse
    // unused.
    EXPECT_EQ(RunTicketStock::Take(50), (StoredTicket{"a", 1, 100}));
    EXPECT_EQ(RunTicketStock::Take(250), (StoredTicket{"b", 2, 300})) << "c expired at 200";
    EXPECT_EQ(RunTicketStock::Take(250), std::nullopt);
    StartGame(false);
    // At time 0 none of these tickets counts as expired. An empty list therefore means that they
    // were removed, not merely filtered out by their age.
    EXPECT_TRUE(RunTicketStock::Tickets(0).empty()) << "taken and dropped tickets stay gone";

    eng::LogCapture log;
    eng::PlayerPrefs::SetString(RunTicketStock::kStoreKey, "{not json");
    // An entry that cannot be parsed counts as an empty stock: the level still starts, and the log
    // names the key.
    EXPECT_EQ(RunTicketStock::Take(0), std::nullopt);
    EXPECT_TRUE(log.Contains("OnlineRunTickets")) << "the bad entry is named";
}

TEST_F(ClaimsTest, ATicketIsReadOnlyInTheServersShape) {
    struct Case {
        const char* json;
        std::optional<StoredTicket> ticket;
    };
    // The seed covers all 64 bits and travels as decimal text. The largest value,
    // 18446744073709551615, is read, and one more is refused instead of wrapping round to 0. An
    // extra field does no harm, but a missing, empty or fractional one refuses the whole ticket.
    const Case cases[] = {
        {R"({"runId":"r","seed":"18446744073709551615","expiresAt":5})",
         StoredTicket{"r", 18446744073709551615ull, 5}},
        {R"({"runId":"r","seed":"0","expiresAt":5,"extra":1})", StoredTicket{"r", 0, 5}},
        {R"({"runId":"r","seed":7,"expiresAt":5})", std::nullopt},  // a seed past a double's digits is text
        {R"({"runId":"r","seed":"18446744073709551616","expiresAt":5})", std::nullopt},
        {R"({"runId":"r","seed":"12x","expiresAt":5})", std::nullopt},
        {R"({"runId":"r","seed":"","expiresAt":5})", std::nullopt},
        {R"({"runId":"","seed":"1","expiresAt":5})", std::nullopt},
        {R"({"runId":"r","seed":"1"})", std::nullopt},
        {R"({"runId":"r","seed":"1","expiresAt":5.5})", std::nullopt},
        {R"(["r","1",5])", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunTicketStock::Read(nlohmann::json::parse(c.json)), c.ticket) << c.json;
    // The second argument names the field that holds the run id, since a startLevel reply carries
    // it under another name.
    EXPECT_EQ(RunTicketStock::Read(nlohmann::json::parse(R"({"data":"s","seed":"3","expiresAt":9})"), "data"),
              (StoredTicket{"s", 3, 9}))
        << "a startLevel reply";
}

TEST_F(ClaimsTest, EveryLevelStartTakesItsOwnTicketAsksForTheNextAndOfflineStartsUseTheStock) {
    LogIn();
    ASSERT_EQ(server_.Calls("issueRuns").size(), 1u);
    // One request asks for the whole stock, so it is full from the first login on.
    EXPECT_EQ(server_.Calls("issueRuns")[0].args["count"], RunTicketStock::kWanted);
    ASSERT_EQ(RunTicketStock::Tickets(0).size(), std::size_t(RunTicketStock::kWanted));

    RunTicket first = RunSession::Of(world()).TakeTicket(world());
    RunTicket second = RunSession::Of(world()).TakeTicket(world());  // a Replay: the same scene again
    EXPECT_EQ(first.runId, "run-1");
    EXPECT_EQ(first.seed, 1001u);
    EXPECT_EQ(second.runId, "run-2");
    EXPECT_EQ(controller_->currentRunId(), "run-2");
    // The starts above returned their tickets without waiting for the server. The replies that
    // refill the stock arrive here.
    Settle();
    EXPECT_EQ(server_.Calls("startLevel").size(), 2u) << "asked at every level start";
    // The login brought run-1 to run-5 and two were taken. The two startLevel replies added run-6
    // and run-7, so five are left and no second bulk request was needed.
    EXPECT_EQ(RunTicketStock::Tickets(0).size(), std::size_t(RunTicketStock::kWanted)) << "topped up again";
    EXPECT_EQ(server_.Calls("issueRuns").size(), 1u) << "the two starts' own asks filled the gap";

    // Offline: the stock serves, until it is out; then a level plays under a local seed and no run id.
    StartGame(false);
    std::vector<std::string> offline;
    // With no server nothing refills the stock, so exactly these takes empty it.
    for (int i = 0; i < RunTicketStock::kWanted; ++i)
        offline.push_back(RunSession::Of(world()).TakeTicket(world()).runId);
    std::sort(offline.begin(), offline.end());  // the replies to the two starts may cross
    EXPECT_EQ(offline, (std::vector<std::string>{"run-3", "run-4", "run-5", "run-6", "run-7"}));
    // An empty run id marks a run that cannot be claimed, yet the level can still be played.
    EXPECT_EQ(RunSession::Of(world()).TakeTicket(world()).runId, "");
}

TEST_F(ClaimsTest, AFinishedRunIsClaimedThroughTheOutboxAndItsBalanceShownOnceVerified) {
    // The first two questions are answered with "pending" and the third with a verdict worth one
    // point, so the client has to keep asking.
    server_.On("claimStatus", [this](const Call& call, int nth) {
        if (nth <= 2)
            return Answer{200,
                          {{"success", true},
                           {"type", "claimStatus"},
                           {"claims", {{{"runId", call.args["runIds"][0]}, {"state", "pending"}}}}}};
        return server_.Verified(call, 1);
    });
    LogIn();
    // The length is given because the first byte is zero, which would otherwise end the text.
    // Bytes like these show that the record gets through JSON unharmed, as Base64.
    const std::string encoded("\x00\xff rec", 6);
    ASSERT_EQ(PlayRun(true, encoded), "run-1");
    // No step has run since the run ended, so the entry was stored before anything could be sent.
    // A crash at this point would not lose the win.
    EXPECT_EQ(OnlineOutbox::Size(), 1u) << "stored before it is sent";
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Verifying; }));
    EXPECT_EQ(Line(), "Verifying your win...");
    // Once the server has accepted the claim, the run moves from the outbox to the list of runs to
    // ask about. It must always be in one of the two until it is judged.
    EXPECT_EQ(OnlineOutbox::Size(), 0u);
    EXPECT_EQ(OnlineClaims::Pending(), std::vector<std::string>{"run-1"});

    ASSERT_EQ(server_.Calls("claimRun").size(), 1u);
    Call claim = server_.Calls("claimRun")[0];
    // The key is made from the run id, so every sending of the same claim has the same key.
    EXPECT_EQ(claim.key, "claim-run-1");
    EXPECT_EQ(claim.auth, "Bearer tok");
    EXPECT_EQ(claim.args, (nlohmann::json{{"runId", "run-1"},
                                          {"level", 4},
                                          {"record", Base64Encode(encoded)},
                                          {"result", {{"won", true}, {"wavesCleared", 3}, {"coins", 7}}}}));

    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Verified; }));
    // Two pending answers and the verdict make three.
    EXPECT_EQ(server_.Calls("claimStatus").size(), 3u) << "asked until judged";
    EXPECT_EQ(controller_->Totalsats, 1);
    EXPECT_EQ(Line(), "Verified: +1 point, balance 1 sats");
    EXPECT_TRUE(OnlineClaims::Pending().empty());
    Settle();
    // Settling gives a stray question the time to go out, so an unchanged count shows that the
    // asking has stopped.
    EXPECT_EQ(server_.Calls("claimStatus").size(), 3u) << "nothing left to ask about";
}

TEST_F(ClaimsTest, AClaimWhoseRepliesAreLostIsSentAgainWithTheSameKeyUntilTheServerAnswers) {
    server_.On("claimRun", [](const Call& call, int nth) {
        // Four failures and then an acceptance. A 500 says nothing about whether the claim was
        // taken in, so the client must not treat it as a refusal.
        if (nth <= 4) return Answer{500, {{"success", false}, {"error", "internal"}}};
        return Answer{
            202,
            {{"success", true}, {"type", "claimRun"}, {"data", "pending"}, {"runId", call.args["runId"]}}};
    });
    LogIn();
    ASSERT_EQ(PlayRun(), "run-1");
    // The net room's own retries end with no answer; the entry stays, under its key.
    ASSERT_TRUE(StepUntil([&] { return server_.Calls("claimRun").size() >= 3; }));
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Waiting; }));
    // Still one entry, not one for each attempt: retries reuse what is stored.
    EXPECT_EQ(OnlineOutbox::Size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Verified; }));
    // Four failed sendings and the accepted one.
    EXPECT_EQ(server_.Calls("claimRun").size(), 5u);
    for (const Call& c : server_.Calls("claimRun"))
        EXPECT_EQ(c.key, "claim-run-1");
    EXPECT_EQ(OnlineOutbox::Size(), 0u);
    // Five sendings of one win still add a single point.
    EXPECT_EQ(controller_->Totalsats, 1);
}

TEST_F(ClaimsTest, ARefusedClaimLeavesTheOutboxWithALineAndARunAlreadyClaimedIsAskedAbout) {
    struct Case {
        int status;
        const char* error;
        ClaimState state;
        const char* line;
    };
    // The first four are final and earn nothing. The 409 is different: the server has this run
    // already, so the client goes on to ask for its verdict and ends at Verified.
    const Case cases[] = {
        {400, "unknown_run", ClaimState::Refused, "No points: the server does not know this run"},
        {400, "run_expired", ClaimState::Refused, "No points: this run's ticket had expired"},
        {400, "record_too_large", ClaimState::Refused,
         "No points: the server refused this run (record_too_large)"},
        {400, "bad_request", ClaimState::Refused, "No points: the server refused this run (bad_request)"},
        {409, "run_used", ClaimState::Verified, "Verified: +1 point, balance 1 sats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Replaces the handler of the pass before, so each login meets the error of its own case.
        server_.On("claimRun", [&c](const Call&, int) {
            return Answer{c.status, {{"success", false}, {"error", c.error}}};
        });
        // This restarts the game on the same store, so the tickets go on from the pass before.
        // That is why the run id is taken from PlayRun and not written out.
        LogIn();
        eng::LogCapture log;
        const std::string runId = PlayRun();
        ASSERT_TRUE(StepUntil([&] { return StateOf(runId) == c.state; }));
        // Refused or already claimed, the entry has to leave the outbox, or it would be sent again
        // without end.
        EXPECT_EQ(OnlineOutbox::Size(), 0u);
        EXPECT_EQ(Line(), c.line);
        if (c.state == ClaimState::Refused) {
            EXPECT_TRUE(log.Contains("refused the claim of run " + runId));
        }
    }
}

TEST_F(ClaimsTest, ABusyServerIsAskedAgainAfterItsRetryAfterShownAsBusyAndNothingIsDropped) {
    server_.On("claimRun", [](const Call& call, int nth) {
        // The last field is the Retry-After header, one second. Three such answers come before the
        // claim is accepted.
        if (nth <= 3) return Answer{429, {{"success", false}, {"error", "rate_limited"}}, "1"};
        return Answer{
            202,
            {{"success", true}, {"type", "claimRun"}, {"data", "pending"}, {"runId", call.args["runId"]}}};
    });
    LogIn();
    ASSERT_EQ(PlayRun(), "run-1");
    // Busy is a state of its own, apart from Waiting, because the player is shown a different text
    // for it.
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Busy; }));
    EXPECT_EQ(OnlineOutbox::Size(), 1u);
    EXPECT_EQ(Line(), kServerBusy);
    EXPECT_EQ(controller_->WaitingText->text, kServerBusy);
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-1") == ClaimState::Verified; }));
    std::vector<Call> calls = server_.Calls("claimRun");
    ASSERT_EQ(calls.size(), 4u);
    // Compares neighbouring arrival times at the server: four calls have three gaps. The limit is
    // 950 ms and not 1000 to leave room for timing differences.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].at - calls[i - 1].at, 950ms)
            << "the server's Retry-After, not the back-off's 50 ms";
    EXPECT_EQ(OnlineOutbox::Size(), 0u);
}

TEST_F(ClaimsTest, AnUnavailableLeaderboardIsAskedAgainAfterItsRetryAfter) {
    server_.On("leaderboard", [](const Call&, int nth) {
        if (nth == 1) return Answer{503, {{"success", false}, {"error", "leaderboard_unavailable"}}, "1"};
        return Answer{
            200,
            {{"success", true}, {"entries", {{{"Position", 0}, {"DisplayName", "Ann"}, {"StatValue", 9}}}}}};
    });
    server_.On("leaderboardAround", [](const Call&, int) {
        // The second list is answered too, and is empty, so the name waited for below can only
        // come from the top list.
        return Answer{200, {{"success", true}, {"entries", json::array()}}};
    });
    LogIn();
    auto* board = world().CreateObject("Board")->AddComponent<LeaderboardManager>();
    board->NameTxt.push_back(world().CreateObject("Name0")->AddComponent<eng::ui::Text>());
    // Taken before the request, so the time measured includes the wait that the server asked for.
    auto start = std::chrono::steady_clock::now();
    board->GetTopPlayers();
    // One retry inside the net room (the server's second), so the player never sees a failure.
    ASSERT_TRUE(StepUntil([&] { return board->NameTxt[0]->text == "Ann"; }));
    // The first answer asked for one second, so a name that shows up sooner would mean that the
    // wait was skipped.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 950ms);
}

TEST_F(ClaimsTest, ARunPlayedOfflineIsClaimedAtTheNextLoginAndOneWithoutATicketIsNot) {
    StartGame(false);
    PlayRun();  // the stock is empty
    EXPECT_EQ(Line(), "Played offline: this win cannot earn points");
    // Without a ticket the server has no run to match the win to, so no claim is stored.
    EXPECT_EQ(OnlineOutbox::Size(), 0u);
    // Added with 0 as the time now and an expiry far ahead, so the ticket is still good when the
    // next run takes it.
    RunTicketStock::Add({{"run-kept", 5, 4000000000LL}}, 0);  // issued at an earlier login
    PlayRun();
    EXPECT_EQ(Line(), "Your win is claimed when you are online");
    // The waiting text is brought up to date on a step, not when the run ends.
    engine_->Step();
    EXPECT_EQ(controller_->WaitingText->text, "Offline: 1 win(s) waiting to be claimed");
    EXPECT_TRUE(server_.Calls("claimRun").empty());

    // A new engine with a server address. The claim made offline comes back from the store and
    // goes out after the login.
    LogIn();
    ASSERT_TRUE(StepUntil([&] { return StateOf("run-kept") == ClaimState::Verified; }));
    // Just one request, although two runs were played: the run without a ticket must not turn up
    // now.
    ASSERT_EQ(server_.Calls("claimRun").size(), 1u);
    EXPECT_EQ(server_.Calls("claimRun")[0].args["runId"], "run-kept");
    EXPECT_EQ(controller_->Totalsats, 1);
}

TEST_F(ClaimsTest, LoggingOutEndsTheSessionOnTheServer) {
    LogIn();
    bool done = false;
    controller_->LogOut([&] { done = true; });
    // The session is gone locally before the server has answered, so no later request can use it
    // even if the logout call is slow.
    EXPECT_EQ(controller_->session(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return done; }));
    ASSERT_EQ(server_.Calls("logout").size(), 1u);
    // The token must still go along with the logout, since it tells the server which session to
    // end.
    EXPECT_EQ(server_.Calls("logout")[0].auth, "Bearer tok");
    // The ticket stock outlives the session, so this run has an id and its claim can be stored.
    ASSERT_EQ(PlayRun(), "run-1");
    Settle();
    EXPECT_TRUE(server_.Calls("claimRun").empty()) << "no session: the claim waits";
    // The claim is neither sent nor dropped: it stays in the outbox, where a later login can find
    // it.
    EXPECT_EQ(OnlineOutbox::Size(), 1u);
}

// The online screen's control: a logout forgets what the screen showed of the account, and the same
// control logs the same account in again (same label, same secret).
TEST_F(ClaimsTest, TheLogOutControlForgetsThePlayerAndLogsTheSameAccountInAgain) {
    // Each login gets its own token, tok-1 and then tok-2, so the logout below can be traced to
    // the first session.
    server_.On("login", [](const Call&, int nth) {
        return Answer{200,
                      {{"success", true},
                       {"session", "tok-" + std::to_string(nth)},
                       {"balances", {{"PT", 40}, {"SR", 3}}}}};
    });
    LogIn();
    controller_->LogOutLabel = world().CreateObject("LogOutLabel")->AddComponent<eng::ui::Text>();
    // The labels follow the session on a step, so one is needed before each reading of them.
    engine_->Step();
    ASSERT_EQ(controller_->Totalsats, 40);
    EXPECT_EQ(controller_->LogOutLabel->text, "LOG OUT");

    controller_->LogInOrOut();
    engine_->Step();
    EXPECT_EQ(controller_->session(), nullptr);
    // The balances are cleared with the session, so nothing of the account stays on the screen.
    EXPECT_EQ(controller_->Totalsats, 0);
    EXPECT_EQ(controller_->satsRedeemed, 0);
    EXPECT_EQ(controller_->WaitingText->text, "Logged out");
    EXPECT_EQ(controller_->LogOutLabel->text, "LOG IN");
    ASSERT_TRUE(StepUntil([&] { return server_.Calls("logout").size() == 1; }));
    EXPECT_EQ(server_.Calls("logout")[0].auth, "Bearer tok-1");

    // The same call as before, but with no session it logs in.
    controller_->LogInOrOut();
    ASSERT_TRUE(StepUntil([&] { return controller_->loggedIn(); }));
    Settle();
    engine_->Step();
    auto logins = server_.Calls("login");
    ASSERT_EQ(logins.size(), 2u);
    // The account's label and secret must survive the logout. New ones would open another account
    // and leave the balance behind.
    EXPECT_EQ(logins[1].args, logins[0].args) << "the same account, not a new one";
    EXPECT_EQ(controller_->Totalsats, 40);
    EXPECT_EQ(controller_->LogOutLabel->text, "LOG OUT");
    EXPECT_EQ(controller_->WaitingText->text, "");
    // Still one, so the second press did not end the session it had just begun.
    EXPECT_EQ(server_.Calls("logout").size(), 1u);
}

}  // namespace
}  // namespace ps
