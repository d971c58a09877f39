// The API over real HTTP on loopback, against the storage this test binary was built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "claim_support.h"
#include "server/common/crypto.h"
#include "server/db/database.h"
#include "server/game/service.h"
#include "server/game/storage/migrations.h"
#include "server/payout/payout_service.h"
#include "server_harness.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {

// Every test gets its own temporary directory, configuration, running server and HTTP client. A
// test that needs other settings changes config_ and calls Start again, so later calls of Db and
// Verify read the same config_ as the new server. Time is moved through the server's clock offset,
// not by sleeping.
class ApiTest : public ::testing::Test {
  protected:
    // Replaces the server and then the client, which has to be rebuilt because it is bound to the
    // server's port. The new server is constructed before the assignment destroys the old one, so
    // for a moment both exist; tests that need the old one gone first reset server_ themselves.
    void Start(server::ServerConfig config) {
        server_ = std::make_unique<InProcessServer>(config);
        api_ = std::make_unique<ApiClient>(server_->port());
    }
    void SetUp() override {
        config_ = FreshConfig(dir_.path());
        Start(config_);
    }
    // Posts to a server function as the player. The key is the idempotency key: reads such as
    // getPoints leave it empty, while calls that change something pass one, and a new one for each
    // new change.
    Response Call(const Player& p, const std::string& function, const json& args,
                  const std::string& key = "") {
        return api_->Post("/v1/functions/" + function, args, p.session, key);
    }
    // Each call opens a connection of its own, beside the server's, to the database named in
    // config_. Tests use it to look at rows and to write fixtures while the server runs.
    std::unique_ptr<server::Database> Db() { return OpenDatabaseOf(config_); }
    // The verifier beside the server, on the server's clock, with the cap the server wrote.
    int Verify() { return VerifyAsClaimed(*Db(), std::nullopt, server_->service().clock().offset()); }
    // Returns the whole reply: `claims` holds the claims found among the run ids asked for, and
    // `pt` the balance. Ids that are unknown or belong to another account are left out, so callers
    // check the size before they index.
    json Status(const Player& p, const std::vector<std::string>& runs) {
        return Call(p, "claimStatus", {{"runIds", runs}}).Json();
    }
    // The balance arrives as text in `data`, hence the conversion. A reply without `data` reads as
    // -1, which no test expects as a balance, so a failed call shows up as a mismatch.
    long long Points(const Player& p) {
        return std::stoll(Call(p, "getPoints", json::object()).Json().value("data", "-1"));
    }

    // Members are destroyed from the last to the first: the client goes before its server, and the
    // server before the directory its files may lie in. Keep this order when adding one.
    testsupport::TempDir dir_{"pentashot-server"};
    server::ServerConfig config_;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<ApiClient> api_;
};

// With no secret sent, the server makes one and hands it out in this reply only. Logging in with
// it finds the same account, opens a further session and does not repeat the secret.
TEST_F(ApiTest, FirstLoginCreatesTheAccountAndTheSecretLogsInAgain) {
    Response first = api_->Post("/v1/login", {{"device", "phone-1"}});
    ASSERT_EQ(first.status, 200) << first.body;
    json j = first.Json();
    EXPECT_TRUE(j["created"]);
    EXPECT_EQ(j["secret"].get<std::string>().size(), 64u);  // 256 bits in hex
    EXPECT_TRUE(j["displayName"].is_null());
    EXPECT_EQ(j["balances"]["PT"], 0);

    Response again = api_->Post("/v1/login", {{"device", "phone-1"}, {"secret", j["secret"]}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_FALSE(again.Json()["created"]);
    EXPECT_FALSE(again.Json().contains("secret"));
    EXPECT_EQ(again.Json()["accountId"], j["accountId"]);
    EXPECT_NE(again.Json()["session"], j["session"]);
    // Both sessions are live.
    EXPECT_EQ(api_->Get("/v1/account", j["session"]).status, 200);
    EXPECT_EQ(api_->Get("/v1/account", again.Json()["session"]).status, 200);
}

// A client that keeps its own secret before the first request can ask again when the first reply was
// lost: the same label and secret are the same account; another secret, or none, gets nothing.
TEST_F(ApiTest, AFirstLoginWithTheClientsOwnSecretCanBeAskedAgain) {
    // Has the 64 hex characters of a secret the server would make itself. The length matters on a
    // new label: the ten-character one below is answered with 400.
    const std::string secret = "5f04d8403aa70dac03626f081b8872f6ae4ecc112d265a6be7ba992b1b3f35ee";
    const json login = {{"device", "phone-own"}, {"secret", secret}};
    Response first = api_->Post("/v1/login", login);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(first.Json()["created"]);
    EXPECT_FALSE(first.Json().contains("secret")) << "the client has it already";
    Response again = api_->Post("/v1/login", login);
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_FALSE(again.Json()["created"]);
    EXPECT_EQ(again.Json()["accountId"], first.Json()["accountId"]);

    struct Case {
        const char* name;
        json body;
        int status;
    } cases[] = {
        {"another secret", {{"device", "phone-own"}, {"secret", std::string(64, 'a')}}, 401},
        {"no secret", {{"device", "phone-own"}}, 401},
        {"a short secret on a new label", {{"device", "phone-short"}, {"secret", "0123456789"}}, 400},
        {"a secret that is not text", {{"device", "phone-number"}, {"secret", 12345}}, 400},
    };
    // The first two cases name an existing account and fail on the secret, so they get 401; the
    // last two would create an account and fail on the form, so they get 400. None may hand out a
    // session.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Response r = api_->Post("/v1/login", c.body);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_FALSE(r.Json().contains("session"));
    }
    // Asks for all three labels at once: a single row shows both that the malformed logins left no
    // account behind and that the repeated ones made no second.
    auto stored = Db()->Query("SELECT secret_hash FROM accounts WHERE device IN (?, ?, ?)",
                              {"phone-own", "phone-short", "phone-number"});
    ASSERT_EQ(stored.size(), 1u) << "a refused first login creates nothing";
    EXPECT_EQ(stored[0].Text(0), server::Sha256Hex(secret)) << "kept as a digest, never in the clear";
}

// On a label that exists, a missing, a short and a full-length wrong secret all get the same 401,
// so the reply does not tell them apart. Requests that are malformed in themselves, an empty label
// or a body that is not JSON, get 400.
TEST_F(ApiTest, ACopiedDeviceLabelWithoutTheSecretGetsNothing) {
    Player owner = LoginNew(*api_, "phone-2");
    for (const json& attempt : {json{{"device", "phone-2"}}, json{{"device", "phone-2"}, {"secret", "00"}},
                                json{{"device", "phone-2"}, {"secret", std::string(64, 'a')}}}) {
        Response r = api_->Post("/v1/login", attempt);
        EXPECT_EQ(r.status, 401) << attempt.dump();
        EXPECT_FALSE(r.Json().contains("session"));
    }
    EXPECT_EQ(api_->Get("/v1/account").status, 401);
    EXPECT_EQ(api_->Get("/v1/account", std::string(64, 'f')).status, 401);
    EXPECT_EQ(api_->Post("/v1/login", {{"device", ""}}).status, 400);
    EXPECT_EQ(api_->PostRaw("/v1/login", "not json", "", "").status, 400);
    // The failed attempts must not cost the owner anything: the session opened before them still
    // answers.
    EXPECT_EQ(api_->Get("/v1/account", owner.session).status, 200);
}

TEST_F(ApiTest, SessionsExpire) {
    Player p = LoginNew(*api_, "phone-ttl");
    // One second past the session's lifetime. The login that follows is dated by the shifted
    // clock, so its session is live although the clock stays where it is.
    server_->service().clock().SetOffset(config_.sessionTtlSeconds + 1);
    EXPECT_EQ(api_->Get("/v1/account", p.session).status, 401);
    Response relogin = api_->Post("/v1/login", {{"device", "phone-ttl"}, {"secret", p.secret}});
    EXPECT_EQ(api_->Get("/v1/account", relogin.Json()["session"]).status, 200);
}

// Logging out ends the session that is presented and no other: the second login of the same
// account goes on working. Without a session there is nothing to end, which is a 401.
TEST_F(ApiTest, ALoggedOutSessionIsRefusedAndTheOthersStay) {
    Player p = LoginNew(*api_, "phone-logout");
    Response second = api_->Post("/v1/login", {{"device", "phone-logout"}, {"secret", p.secret}});
    std::string other = second.Json()["session"];
    ASSERT_EQ(api_->Post("/v1/logout", json::object(), p.session).status, 200);
    EXPECT_EQ(api_->Get("/v1/account", p.session).status, 401);
    EXPECT_EQ(api_->Get("/v1/account", other).status, 200);
    EXPECT_EQ(api_->Post("/v1/logout", json::object(), "").status, 401);
}

// Each refused with a reason that names the fault, and nothing stored.
TEST_F(ApiTest, MalformedRequestsAreRefusedWithTheirReason) {
    Player p = LoginNew(*api_, "phone-malformed");
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        std::string reason;
    };
    // The text carries the six-character JSON escape for the NUL, not a raw zero byte. json::parse
    // below turns it into a real NUL in the middle of the tag, and it is escaped again when the
    // request is written.
    std::string nulTag = std::string(R"({"GamerTag":"ab)") + "\\u0000" + R"(cd","Email":"a@b.c"})";
    const Case cases[] = {
        {"oversize body", "/v1/name", std::string(config_.maxBodyBytes + 10, 'x'), 413,
         "over " + std::to_string(config_.maxBodyBytes) + " bytes"},
        {"NUL in a GamerTag", "/v1/remote-record", nulTag, 400, "NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the chosen branch is evaluated, so json::parse never sees the row of x's, which it
        // would throw on. That body goes out raw, with a key, so that its size is the fault
        // reported.
        Response r = c.path == "/v1/remote-record" ? api_->Put(c.path, json::parse(c.body), p.session)
                                                   : api_->PostRaw(c.path, c.body, p.session, "k");
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_NE(r.Json().value("data", "").find(c.reason), std::string::npos) << r.body;
    }
    // Both places the requests aimed at are still empty: there is no remote record and no display
    // name.
    EXPECT_EQ(api_->Get("/v1/remote-record", p.session).status, 404);
    EXPECT_TRUE(api_->Get("/v1/account", p.session).Json()["displayName"].is_null());
}

// Past their time, run ids and idempotency keys are deleted: an old key makes a new change, an old
// run id is unknown. Until the pruning, both still answer as they did.
TEST_F(ApiTest, PruningForgetsRunsAndKeysPastTheirTime) {
    // The player logs in at offset zero and the clock then jumps past the lifetimes of runs and
    // keys. The session has to outlive both jumps, or each later call would be a 401.
    config_.sessionTtlSeconds = 30 * 86400;
    Start(config_);
    Player p = LoginNew(*api_, "phone-prune");
    std::string oldRun = StartRun(*api_, p, "old-key");
    auto& service = server_->service();
    service.clock().SetOffset(config_.runTtlSeconds + 10);
    // Before the pruning the run is still known, so the reason is its age; afterwards the same
    // claim gets unknown_run. The two claims use different keys, so the second cannot be answered
    // with a reply stored for the first.
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(oldRun), "c1").Json()["error"], "run_expired");
    service.clock().SetOffset(config_.idempotencyTtlSeconds + 10);
    // The key is past its lifetime here but still gives the old run: a key is forgotten when Prune
    // deletes it, not at the moment its time is up.
    EXPECT_EQ(StartRun(*api_, p, "old-key"), oldRun);
    service.Prune();
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(oldRun), "c2").Json()["error"], "unknown_run");
    EXPECT_NE(StartRun(*api_, p, "old-key"), oldRun) << "the pruned key still answered";
}

// With a retention of 3600 seconds, pruning at 3000 keeps both claims. At 3700 the judged one is
// past its time and goes, while the waiting one is just as old but has no verdict, so it stays.
TEST_F(ApiTest, ClaimsWithAVerdictArePrunedAfterTheirRetentionAndPendingOnesNever) {
    config_.claimRetentionSeconds = 3600;
    Start(config_);
    Player p = LoginNew(*api_, "phone-claims");
    std::string judged = StartRun(*api_, p, "judged");
    ASSERT_EQ(Claim(*api_, p, ClaimArgs(judged), "c-judged").status, 202);
    // Returns the number of claims judged. It has to run before the second claim is made, since
    // that one must still be pending at the end.
    EXPECT_EQ(Verify(), 1);
    std::string waiting = StartRun(*api_, p, "waiting");
    ASSERT_EQ(Claim(*api_, p, ClaimArgs(waiting), "c-waiting").status, 202);
    auto& service = server_->service();
    service.clock().SetOffset(3000);
    service.Prune();
    EXPECT_EQ(Status(p, {judged, waiting})["claims"].size(), 2u) << "pruned before its retention";
    service.clock().SetOffset(3700);
    service.Prune();
    json status = Status(p, {judged, waiting});
    ASSERT_EQ(status["claims"].size(), 1u);
    EXPECT_EQ(status["claims"][0]["runId"], waiting);
    EXPECT_EQ(status["claims"][0]["state"], "pending");
    EXPECT_EQ(status["pt"], 1) << "the grant went with the claim";
    // The pruned claim's run is still spent.
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(judged), "c-again").Json()["error"], "run_used");
}

TEST_F(ApiTest, HealthReadinessAndMetricsAnswerOperators) {
    Player p = LoginNew(*api_, "phone-metrics");
    Call(p, "getPoints", json::object());
    EXPECT_EQ(api_->Get("/v1/health").status, 200);
    // Asked once, and before the metrics are read, because the list below expects exactly one
    // request in this route's bucket.
    Response ready = api_->Get("/v1/ready");
    EXPECT_EQ(ready.status, 200) << ready.body;
    EXPECT_EQ(ready.Json()["checks"], (json{{"database", "ok"}, {"rankIndex", "ok"}}));
    Response metrics = api_->Get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    // The newline added to each line pins the end of the value: without it a count of 1 would also
    // be found in 12. The counts can be exact because the server is new and this test is its only
    // client.
    for (const std::string line :
         {"pentashot_http_requests_total{route=\"/v1/login\",status=\"200\"} 1",
          "pentashot_http_requests_total{route=\"/v1/functions/getPoints\",status=\"200\"} 1",
          "pentashot_http_request_seconds_bucket{route=\"/v1/ready\",le=\"+Inf\"} 1",
          "pentashot_withdrawals{state=\"pending\"} 0", "pentashot_rank_index_stale 0"})
        EXPECT_NE(metrics.body.find(line + "\n"), std::string::npos) << line << "\n" << metrics.body;
    // A path no route serves is counted under one label, whatever it is.
    api_->Get("/no/such/thing");
    EXPECT_NE(api_->Get("/metrics").body.find("route=\"other\",status=\"404\""), std::string::npos);
}

TEST_F(ApiTest, DisplayNamesAreUniqueIgnoringCaseAndFollowTheRules) {
    Player alice = LoginNew(*api_, "phone-a");
    Player bob = LoginNew(*api_, "phone-b");
    int key = 0;
    // Two characters are too few and 21 too many; the others fail on a blank at either end, on
    // punctuation or on a tab.
    for (std::string bad : std::vector<std::string>{"ab", std::string(21, 'x'), " lead", "trail ",
                                                    "semi;colon", "quote'", "tab\tname"}) {
        // Each attempt needs a key of its own. The same key with another body is refused as a
        // misuse of the key, and the name rule would not be reached.
        Response r =
            api_->Post("/v1/name", {{"displayName", bad}}, alice.session, "n" + std::to_string(++key));
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_EQ(r.Json()["error"], "invalid_name") << bad;
    }
    EXPECT_EQ(api_->Post("/v1/name", {{"displayName", "Alice_1"}}, alice.session, "n-a").status, 200);
    // Differs from the name just taken only in case, so the conflict shows that case is ignored.
    // The name is still shown as its owner wrote it.
    Response taken = api_->Post("/v1/name", {{"displayName", "aLiCe_1"}}, bob.session, "n-b");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.Json()["error"], "name_taken");
    EXPECT_EQ(api_->Get("/v1/account", alice.session).Json()["displayName"], "Alice_1");
    EXPECT_TRUE(api_->Get("/v1/account", bob.session).Json()["displayName"].is_null());
    // Renaming to one's own name in another case is allowed.
    EXPECT_EQ(api_->Post("/v1/name", {{"displayName", "ALICE_1"}}, alice.session, "n-a2").status, 200);
}

// A claim is checked for its form, its run and its size before it is kept; each refusal keeps nothing
// and leaves the run to be claimed. Once kept, it is pending, pays nothing until verified, and its run is
// spent: a retry with its key gets the same reply, any other claim of it is refused.
TEST_F(ApiTest, ClaimsAreRefusedWithTheirReasonAndARunIsClaimedOnce) {
    Player p = LoginNew(*api_, "phone-g");
    Player other = LoginNew(*api_, "phone-o");
    std::string run = StartRun(*api_, p, "run-1");
    std::string othersRun = StartRun(*api_, other, "run-o");
    // Each broken claim starts from a valid one for the same run and changes one thing, so the
    // refusal can only come from that. The run itself is claimed with success further down, which
    // shows that no refusal spent it.
    json noResult = ClaimArgs(run);
    noResult.erase("result");
    json wonAsText = ClaimArgs(run);
    wonAsText["result"]["won"] = "yes";
    json notBase64 = ClaimArgs(run);
    notBase64["record"] = "not base64!";
    json levelZero = ClaimArgs(run, 0);
    struct Case {
        const char* what;
        json args;
        int status;
        const char* error;
    };
    // The record that is too large is a single byte over the limit; one of exactly the limit is
    // accepted below, so the two pin the boundary. A run of another player is answered like one
    // that does not exist.
    const Case refused[] = {
        {"no result", noResult, 400, "bad_request"},
        {"won as text", wonAsText, 400, "bad_request"},
        {"level 0", levelZero, 400, "bad_request"},
        {"record not base64", notBase64, 400, "bad_request"},
        {"empty record", ClaimArgs(run, 1, true, ""), 400, "bad_request"},
        {"record too large", ClaimArgs(run, 1, true, std::string(config_.maxRecordBytes + 1, 'x')), 400,
         "record_too_large"},
        {"made-up run id", ClaimArgs("feedfeed"), 400, "unknown_run"},
        {"another player's run", ClaimArgs(othersRun), 400, "unknown_run"},
    };
    int key = 0;
    for (const auto& c : refused) {
        Response r = Claim(*api_, p, c.args, "bad-" + std::to_string(++key));
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.Json()["error"], c.error) << c.what;
        EXPECT_FALSE(r.Json()["success"]) << c.what;
    }
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(run), "").status, 400);  // no idempotency key at all
    // Counts the whole table, so a claim kept under any run or account would show.
    EXPECT_EQ(Db()->Query("SELECT COUNT(*) FROM claims").at(0).Int(0), 0);
    // The largest record allowed fits through the HTTP layer too.
    std::string bigRun = StartRun(*api_, p, "run-big");
    Response big =
        Claim(*api_, p, ClaimArgs(bigRun, 1, true, std::string(config_.maxRecordBytes, 'x')), "big");
    EXPECT_EQ(big.status, 202) << big.body;

    Response taken = Claim(*api_, p, ClaimArgs(run), "claim-1");
    ASSERT_EQ(taken.status, 202) << taken.body;
    EXPECT_EQ(taken.Json()["data"], "pending");
    EXPECT_EQ(taken.Json()["runId"], run);
    // The same key and the same body, so the stored reply comes back byte for byte. The next claim
    // uses a new key and another level for the same run and meets the spent run instead.
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(run), "claim-1").body, taken.body);
    Response again = Claim(*api_, p, ClaimArgs(run, 2), "claim-1-again");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.Json()["error"], "run_used");
    json pending = Status(p, {run, othersRun, "feedfeed"});
    ASSERT_EQ(pending["claims"].size(), 1u) << pending.dump();  // only this account's claims
    EXPECT_EQ(pending["claims"][0]["state"], "pending");

    // The client's word alone pays nothing.
    Response word = Call(p, "addPoint", {{"amount", 1}, {"reason", "levelWin"}, {"runId", othersRun}}, "w");
    EXPECT_EQ(word.status, 400);
    EXPECT_EQ(word.Json()["error"], "claims_only");
    EXPECT_EQ(Points(p), 0);

    // The two are the largest record and run-1, the only claims that were kept. Each win pays one
    // point, so the balance goes from 0 to 2, and the other player, whose run was named in a
    // refused claim, stays at 0.
    EXPECT_EQ(Verify(), 2);
    json verified = Status(p, {run});
    EXPECT_EQ(verified["claims"][0]["state"], "verified");
    EXPECT_EQ(verified["claims"][0]["points"], 1);
    EXPECT_EQ(verified["pt"], 2);
    EXPECT_EQ(Points(p), 2);
    EXPECT_EQ(Points(other), 0);
    EXPECT_EQ(Verify(), 0) << "a verdict was written twice";
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(run), "claim-late").Json()["error"], "run_used");
    EXPECT_EQ(Call(p, "claimStatus", {{"runIds", std::vector<std::string>(51, run)}}).status, 400);
}

TEST_F(ApiTest, TheDailyCapCountsVerifiedGrantsAndANewDayOpensItAgain) {
    // The old server has to be gone before one with other settings starts on the same database.
    // The client goes first, since it talks to that server.
    api_.reset();
    server_.reset();
    config_.dailyGrantCap = 2;
    // The test moves a whole day ahead without logging in again, so the session has to last longer
    // than that.
    config_.sessionTtlSeconds = 3 * 86400;
    Start(config_);
    Player p = LoginNew(*api_, "phone-cap");
    std::vector<std::string> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(StartRun(*api_, p, "r" + std::to_string(i)));
        ASSERT_EQ(Claim(*api_, p, ClaimArgs(runs.back()), "c" + std::to_string(i)).status, 202);
    }
    EXPECT_EQ(Verify(), 3);
    json status = Status(p, runs);
    ASSERT_EQ(status["claims"].size(), 3u);
    // Which of the three claims meets the cap is left open. The reasons are collected and exactly
    // one has to be daily_cap: with a cap of 2, two claims pay a point each and the third is
    // verified with 0 points.
    std::multiset<std::string> reasons;
    for (const auto& c : status["claims"]) {
        EXPECT_EQ(c["state"], "verified");
        EXPECT_EQ(c["points"], c["reason"] == "daily_cap" ? 0 : 1);
        reasons.insert(c["reason"].get<std::string>());
    }
    EXPECT_EQ(reasons.count("daily_cap"), 1u);
    EXPECT_EQ(Points(p), 2);
    // 86400 seconds ahead is the next day whatever the hour the test runs at. The cap counts from
    // nothing again, so the new win pays and the balance goes from 2 to 3.
    server_->service().clock().SetOffset(86400);
    ASSERT_EQ(ClaimNewWin(*api_, p, "next-day").status, 202);
    EXPECT_EQ(Verify(), 1);
    EXPECT_EQ(Points(p), 3);
}

// A lost run is verified and pays nothing; a replay that ends otherwise than the claim is refused.
TEST_F(ApiTest, OnlyAReplayedWinThatMatchesItsClaimPays) {
    Player p = LoginNew(*api_, "phone-lost");
    std::string lost = StartRun(*api_, p, "lost"), lies = StartRun(*api_, p, "lies");
    ASSERT_EQ(Claim(*api_, p, ClaimArgs(lost, 4, false), "c-lost").status, 202);
    ASSERT_EQ(Claim(*api_, p, ClaimArgs(lies, 4, true), "c-lies").status, 202);
    auto db = Db();
    // Drives the queue directly, because Verify agrees with every claim and here the replay has to
    // disagree with one.
    server::proof::ClaimQueue queue(*db, server_->service().clock(), 30000);
    // Reports each replay as valid but lost, with the coins as claimed. For the run claimed as
    // lost that agrees, so it is verified without pay; for the one claimed as won it does not, so
    // it is refused as a mismatch.
    auto lostInReplay = [](const server::proof::PendingClaim& c) {
        return server::proof::Replayed{true, "", false, 1, c.coins};
    };
    EXPECT_EQ(queue.RunOnce(lostInReplay, {50, 1}, 10), 2);
    json status = Status(p, {lost, lies});
    EXPECT_EQ(status["claims"][0]["state"], "verified");
    EXPECT_EQ(status["claims"][0]["reason"], "lost");
    EXPECT_EQ(status["claims"][1]["state"], "refused");
    EXPECT_EQ(status["claims"][1]["reason"], "result_mismatch");
    EXPECT_EQ(Points(p), 0);
    // Neither verdict supports a score, so even the level number of the two claims is refused as a
    // high score.
    EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 4}}, "hs").Json()["error"], "score_unverified");
}

// A level is replayed only if the account could have played it: the map one past its highest verified
// win, the daily challenge one level a day from the account's first.
class LevelAccessTest : public ApiTest {
  protected:
    // The tests below use levels 1 to 9 as map levels and 146 and up as the daily challenge.
    static constexpr server::proof::LevelRules kLevels{145, 146};
    // Starts a run and claims it at the given level. The server accepts a claim of any level with
    // 202; whether the level was open is decided by the verifier, so the verdict is there only
    // after VerifyAll. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::string ClaimLevel(const Player& p, int level, bool won = true) {
        std::string run = StartRun(*api_, p, "run-" + std::to_string(++key_));
        EXPECT_EQ(Claim(*api_, p, ClaimArgs(run, level, won), "c-" + std::to_string(key_)).status, 202);
        return run;
    }
    // The verifier with the level rules, `max` claims a turn, until nothing is pending.
    void VerifyAll(int max, server::proof::Replayer replay = AsClaimed) {
        auto db = Db();
        server::proof::ClaimQueue queue(*db, server_->service().clock(), 30000);
        server::proof::GrantRules rules;
        rules.levels = kLevels;
        // A turn that judges nothing while claims are pending means that those left cannot be
        // taken yet, so it sleeps for 20 ms and tries again. The limit of 400 turns bounds the
        // sleeping at 8 seconds; after that the check below fails instead of the test hanging.
        for (int turn = 0; queue.PendingCount() > 0 && turn < 400; ++turn)
            if (queue.RunOnce(replay, rules, max) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(queue.PendingCount(), 0);
    }
    // Joins state and reason by run id: a win that was paid reads "verified:" with nothing after
    // the colon, a locked level "refused:level_locked". A run the server does not report is
    // missing from the map, and looking it up gives an empty string that matches no expectation.
    std::map<std::string, std::string> Reasons(const Player& p, const std::vector<std::string>& runs) {
        std::map<std::string, std::string> out;
        json status = Status(p, runs);
        for (const auto& c : status["claims"])
            out[c["runId"].get<std::string>()] =
                c["state"].get<std::string>() + ":" + c["reason"].get<std::string>();
        return out;
    }
    // Counts through the whole test, so every run and claim gets a key of its own, also when the
    // same level is claimed twice.
    int key_ = 0;
};

TEST_F(LevelAccessTest, TheMapOpensOneLevelPastTheHighestVerifiedWin) {
    Player p = LoginNew(*api_, "phone-map");
    // After the win on level 1 the highest open level is 2, so 3 is one too far.
    std::string first = ClaimLevel(p, 1), skipped = ClaimLevel(p, 3);
    VerifyAll(100);
    auto reasons = Reasons(p, {first, skipped});
    EXPECT_EQ(reasons[first], "verified:");
    EXPECT_EQ(reasons[skipped], "refused:level_locked");
    // A lost level opens nothing, nor does a win the replay refused.
    std::string lost = ClaimLevel(p, 2, false);
    // The loss on level 2 gets its verdict before level 3 is claimed, so the refusal of 3 comes
    // from the loss and not from a verdict still to come.
    VerifyAll(100);
    std::string afterLoss = ClaimLevel(p, 3);
    std::string refusedWin = ClaimLevel(p, 2);
    // Fails the replay of one run, picked by its id, and agrees with every other claim. Level 3 is
    // claimed once more after this pass, when the refused win on 2 has its verdict.
    VerifyAll(100, [&](const server::proof::PendingClaim& c) {
        return c.runId == refusedWin ? server::proof::Replayed{false, "replay_mismatch", false, 0, 0}
                                     : AsClaimed(c);
    });
    std::string afterRefusal = ClaimLevel(p, 3);
    VerifyAll(100);
    reasons = Reasons(p, {lost, afterLoss, refusedWin, afterRefusal});
    EXPECT_EQ(reasons[lost], "verified:lost");
    EXPECT_EQ(reasons[afterLoss], "refused:level_locked");
    EXPECT_EQ(reasons[refusedWin], "refused:replay_mismatch");
    EXPECT_EQ(reasons[afterRefusal], "refused:level_locked");
    // Of six claims only the win on level 1 paid.
    EXPECT_EQ(Points(p), 1);
}

// Played offline and claimed together, newest first, one claim a turn on several verifiers' worth of
// turns: each waits for its lower levels' verdicts, and all are paid.
TEST_F(LevelAccessTest, LevelsPlayedOfflineAreJudgedInTheirOrderWhateverTheOrderOfTheirClaims) {
    Player p = LoginNew(*api_, "phone-offline");
    std::vector<std::string> runs;
    // Claims go in as 4, 3, 2, 1, so each arrives before the win that opens its level. Judged in
    // that order without waiting, 4, 3 and 2 would all be refused as locked.
    for (int level = 4; level >= 1; --level)
        runs.push_back(ClaimLevel(p, level));
    // With level 4 won, 5 is the highest open level, so 9 stays locked even after all the others
    // are judged.
    std::string forged = ClaimLevel(p, 9);
    // One claim a turn, so no turn sees the whole set at once: a level that is picked too early
    // has to be put off and found again in a later turn.
    VerifyAll(1);
    for (const auto& [run, reason] : Reasons(p, runs))
        EXPECT_EQ(reason, "verified:") << run;
    EXPECT_EQ(Reasons(p, {forged})[forged], "refused:level_locked");
    // Four wins at one point each. The total also shows that no run was missing from the loop
    // above, which checks only the runs it is given.
    EXPECT_EQ(Points(p), 4);
}

TEST_F(LevelAccessTest, TheDailyChallengeOpensOneLevelADayFromTheAccountsFirst) {
    config_.sessionTtlSeconds = 3 * 86400;
    Start(config_);
    Player p = LoginNew(*api_, "phone-daily");
    // On the account's first day only 146 is open. A day later 147 has opened, while 149 would
    // need two days more. The early claim of 147 keeps its refusal; it takes a new run to be paid
    // for that level.
    std::string today = ClaimLevel(p, 146), ahead = ClaimLevel(p, 147);
    VerifyAll(100);
    server_->service().clock().SetOffset(86400);
    std::string tomorrow = ClaimLevel(p, 147), far = ClaimLevel(p, 149);
    VerifyAll(100);
    auto reasons = Reasons(p, {today, ahead, tomorrow, far});
    EXPECT_EQ(reasons[today], "verified:");
    EXPECT_EQ(reasons[ahead], "refused:level_locked");
    EXPECT_EQ(reasons[tomorrow], "verified:");
    EXPECT_EQ(reasons[far], "refused:level_locked");
}

TEST_F(ApiTest, TicketsForOfflinePlayAreStockedUpToTheLimitAndExpire) {
    api_.reset();
    server_.reset();
    // A stock of 12 lets one full request of 10 through and cuts the next one short, which the
    // counts below depend on.
    config_.ticketStock = 12;
    config_.sessionTtlSeconds = 30 * 86400;
    Start(config_);
    Player p = LoginNew(*api_, "phone-offline");
    // Zero, one more than the 10 accepted below, a number sent as text, and null. The value is
    // part of the key, so each gets an answer of its own.
    for (const json& bad : {json(0), json(11), json("3"), json()})
        EXPECT_EQ(Call(p, "issueRuns", {{"count", bad}}, "bad-" + bad.dump()).Json()["error"], "bad_request")
            << bad;
    // The server reads its clock while it answers, so an expiry can only be pinned between the seconds
    // read before and after the call.
    const auto expiresWithin = [&](const json& expiresAt, std::int64_t before, std::int64_t ttl) {
        // Read after the reply has come in, while the caller reads `before` ahead of the request.
        // With 100 before, 101 after and a lifetime of 50, an expiry of 150 or 151 passes and 149
        // or 152 does not.
        const std::int64_t after = server_->service().clock().NowSeconds();
        EXPECT_GE(expiresAt.get<std::int64_t>(), before + ttl);
        EXPECT_LE(expiresAt.get<std::int64_t>(), after + ttl);
    };
    std::int64_t before = server_->service().clock().NowSeconds();
    Response first = Call(p, "issueRuns", {{"count", 10}}, "i1");
    ASSERT_EQ(first.status, 200) << first.body;
    json tickets = first.Json()["runs"];
    ASSERT_EQ(tickets.size(), 10u);
    std::set<std::string> seeds;
    for (const auto& t : tickets) {
        seeds.insert(t["seed"].get<std::string>());
        expiresWithin(t["expiresAt"], before, config_.ticketTtlSeconds);
    }
    EXPECT_EQ(seeds.size(), 10u);
    // Ten of the 12 places are taken, so a request for 10 gets the 2 that are left, and the next
    // gets an empty list instead of an error. Once a ticket is claimed, a request for 5 gets the
    // single place that was freed.
    EXPECT_EQ(Call(p, "issueRuns", {{"count", 10}}, "i2").Json()["runs"].size(), 2u);
    EXPECT_EQ(Call(p, "issueRuns", {{"count", 1}}, "i3").Json()["runs"].size(), 0u);
    // A ticket played is claimed like any run and frees its place in the stock.
    ASSERT_EQ(Claim(*api_, p, ClaimArgs(tickets[0]["runId"]), "c0").status, 202);
    EXPECT_EQ(Call(p, "issueRuns", {{"count", 5}}, "i4").Json()["runs"].size(), 1u);
    // startLevel's runs are not tickets: they neither count against the stock nor last as long.
    before = server_->service().clock().NowSeconds();
    Response start = Call(p, "startLevel", json::object(), "s");
    expiresWithin(start.Json()["expiresAt"], before, config_.runTtlSeconds);
    // stoull throws when the text does not begin with a number or when the number does not fit, so
    // this checks that the seed can be read back as an unsigned 64-bit value.
    EXPECT_NO_THROW(std::stoull(start.Json()["seed"].get<std::string>()));
    // Every ticket issued so far is now past its time. Claiming one fails, and expired tickets no
    // longer take up room in the stock, so a full request of 10 is met again.
    server_->service().clock().SetOffset(config_.ticketTtlSeconds + 1);
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(tickets[1]["runId"]), "c1").Json()["error"], "run_expired");
    EXPECT_EQ(Call(p, "issueRuns", {{"count", 10}}, "i5").Json()["runs"].size(), 10u);
}

TEST_F(ApiTest, ARetryWithTheSameKeyGetsTheFirstReplyByteForByte) {
    Player p = LoginNew(*api_, "phone-i");
    std::string run1 = StartRun(*api_, p, "s1");
    std::string run2 = StartRun(*api_, p, "s2");
    Response first = Claim(*api_, p, ClaimArgs(run1), "same-key");
    ASSERT_EQ(first.status, 202);
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(run2), "other-key").status, 202);
    // Without this the retry could match merely because nothing had changed. With the balance
    // moved, an equal body shows that the first reply was stored and not worked out anew.
    Verify();  // the balance moves on
    Response retry = Claim(*api_, p, ClaimArgs(run1), "same-key");
    EXPECT_EQ(retry.status, first.status);
    EXPECT_EQ(retry.body, first.body);
    // The same key with another body changes nothing.
    EXPECT_EQ(Claim(*api_, p, ClaimArgs(run2, 3), "same-key").status, 422);
    // One point for each of the two runs: neither the retry nor the request refused for its body
    // added a third.
    EXPECT_EQ(Points(p), 2);
    // A refusal is stored too: its retry is the same refusal, even though the cause is gone.
    EXPECT_EQ(StartRun(*api_, p, "s1"), run1);
    // Keys belong to one account: another player's identical key is a new request.
    Player q = LoginNew(*api_, "phone-j");
    EXPECT_NE(StartRun(*api_, q, "s1"), run1);
}

TEST_F(ApiTest, ConcurrentClaimsOfTheSameRunsAreTakenOnceAndPaidOnce) {
    Player p = LoginNew(*api_, "phone-c");
    constexpr int kRuns = 30, kClients = 6;
    std::vector<std::string> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(StartRun(*api_, p, "cr" + std::to_string(i)));
    std::vector<std::vector<Response>> replies(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // `c` is captured by value because the loop goes on while the thread runs. Each thread has
        // its own client and appends only to its own element of `replies`, which has its full size
        // beforehand, so no lock is needed.
        clients.emplace_back([&, c] {
            ApiClient own(server_->port());
            // Each client walks the runs in its own order, so the same claim arrives from several at once;
            // the odd clients use keys of their own, as a second device would.
            for (int k = 0; k < kRuns; ++k) {
                // Visits every run once from a different start: client 0 begins at run 0, client 1
                // at 7 and client 5 at 35 % 30 = 5.
                int i = (k + c * 7) % kRuns;
                // For run 4 the clients 0, 2 and 4 all send "cg4" and count as retries of one
                // request; clients 1, 3 and 5 send "cg4-1", "cg4-3" and "cg4-5" and compete for
                // the run.
                std::string key = "cg" + std::to_string(i) + (c % 2 ? "-" + std::to_string(c) : "");
                replies[c].push_back(Claim(own, p, ClaimArgs(runs[i]), key));
            }
        });
    }
    for (auto& t : clients)
        t.join();
    std::map<std::string, int> takenByRun;
    std::map<std::string, std::set<std::string>> bodiesByRun;
    for (int c = 0; c < kClients; ++c)
        for (int k = 0; k < kRuns; ++k) {
            const Response& r = replies[c][k];
            // Replies were appended in the order the client walked, so the same formula gives back
            // the run each belongs to. It must stay the same as the one in the thread.
            const std::string& run = runs[(k + c * 7) % kRuns];
            if (r.status == 202) {
                takenByRun[run] += 1;
                bodiesByRun[run].insert(r.body);
            } else {
                EXPECT_EQ(r.Json()["error"], "run_used") << r.body;
            }
        }
    // If one of the even clients took the run, the others with its key get the same 202, so up to
    // three are counted; if an odd one did, there is one. The test therefore asks for at least one
    // 202 and exactly one distinct body.
    for (const auto& run : runs) {
        EXPECT_EQ(bodiesByRun[run].size(), 1u) << run;  // every taken reply is the first one, replayed
        EXPECT_GE(takenByRun[run], 1) << run;
    }
    // The verdicts and the points are where a claim taken twice would show: 30 runs give 30 of
    // each, however many replies said 202.
    EXPECT_EQ(Verify(), kRuns);
    EXPECT_EQ(Points(p), kRuns);
}

TEST_F(ApiTest, EveryChangeRaisesTheVersionSoTheNewestReplyIsKnown) {
    Player p = LoginNew(*api_, "phone-v");
    std::vector<long long> versions;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ClaimNewWin(*api_, p, "v" + std::to_string(i)).status, 202);
        // Judged within each turn, so the balance has moved before it is read: 1, 2 and 3 points,
        // each read with its own version.
        Verify();
        Response r = Call(p, "getPoints", json::object());
        versions.push_back(r.Json()["version"]);
        EXPECT_EQ(r.Json()["balances"]["PT"], i + 1);
    }
    // Sorting alone would also accept three equal versions; the comparison of the first with the
    // last rules that out.
    EXPECT_TRUE(std::is_sorted(versions.begin(), versions.end()));
    EXPECT_LT(versions.front(), versions.back());
    // A stored retry carries its old version: a client that keeps the highest version ignores it.
    EXPECT_LT(Call(p, "startLevel", json::object(), "run-v0").Json()["version"].get<long long>(),
              versions.back());
}

// The high score a client sends is bounded by what its verified runs support; a verified win raises the
// leaderboard by itself.
TEST_F(ApiTest, HighScoresAboveTheVerifiedRunsAreRefused) {
    Player p = LoginNew(*api_, "phone-hs");
    // The account has no verified win yet, so there is nothing to support a score of any size.
    Response forged = Call(p, "UpdateHighScore", {{"amount", 1000000000}}, "forged");
    EXPECT_EQ(forged.status, 400);
    EXPECT_EQ(forged.Json()["error"], "score_unverified");
    ASSERT_EQ(ClaimNewWin(*api_, p, "w7", 7).status, 202);
    EXPECT_EQ(Verify(), 1);
    // The verdict was written to the database beside the server, not through it. The sync comes
    // before the leaderboard is read, so that the server has taken the new score in.
    server_->service().SyncNow();
    json mine = api_->Get("/v1/leaderboard/around?max=1", p.session).Json();
    EXPECT_EQ(mine["entries"][0]["StatValue"], 7);
    // The verified win on level 7 supports a score up to 7: 8 is one too many, and 7 is accepted
    // although the leaderboard already shows it.
    EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 8}}, "eight").Json()["error"], "score_unverified");
    EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 7}}, "seven").status, 200);
    EXPECT_EQ(api_->Get("/v1/statistics", p.session).Json()["statistics"][0]["Value"], 7);
}

TEST_F(ApiTest, ServerFunctionsAnswerInTheResponseShape) {
    Player p = LoginNew(*api_, "phone-f");
    // Whatever the function returns, `type` repeats its name and `data` is text, also for a
    // number: a balance of nothing is "0". Points relies on this.
    for (const char* name : {"getPoints", "getsatRedeemed", "hasDayPassed"}) {
        Response r = Call(p, name, json::object());
        ASSERT_EQ(r.status, 200) << name;
        EXPECT_EQ(r.Json()["type"], name);
        EXPECT_TRUE(r.Json()["success"]) << name;
        EXPECT_TRUE(r.Json()["data"].is_string()) << name;
    }
    EXPECT_EQ(Call(p, "getPoints", json::object()).Json()["data"], "0");
    Response unknown = Call(p, "mintPoints", json::object(), "k");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_FALSE(unknown.Json()["success"]);
}

TEST_F(ApiTest, HighScoresKeepTheHighestAndTiesRankEqual) {
    const long long scores[] = {50, 70, 70, 30, 70};
    std::vector<Player> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(LoginNew(*api_, "tie-" + std::to_string(i)));
        // All five players send the same key, which works because keys are kept by account.
        api_->Post("/v1/name", {{"displayName", "Player " + std::to_string(i)}}, players[i].session, "name");
        // Writes verified support for 100 points straight to the database. Without it the scores
        // of 30 to 70 would be refused as unverified.
        SupportScore(*Db(), players[i].account, 100);
        EXPECT_EQ(Call(players[i], "UpdateHighScore", {{"amount", scores[i]}}, "hs").status, 200);
    }
    // A lower score keeps the higher one; bad scores and direct writes are refused.
    EXPECT_EQ(Call(players[0], "UpdateHighScore", {{"amount", 10}}, "hs-low").Json()["data"], "50");
    // Below zero, one above the maximum, a number as text and a fraction. The value is part of the
    // key, so none is taken for a retry of another.
    for (const json& bad : {json(-1), json(config_.maxScore + 1), json("80"), json(1.5)})
        EXPECT_EQ(Call(players[0], "UpdateHighScore", {{"amount", bad}}, "hs-" + bad.dump()).status, 400)
            << bad;
    EXPECT_EQ(
        api_->Post("/v1/statistics", {{"Statistics", {{{"StatisticName", "PlayerScore"}, {"Value", 999}}}}},
                   players[0].session)
            .status,
        403);

    json top = api_->Get("/v1/leaderboard?statistic=PlayerScore&start=0&max=10", players[0].session).Json();
    ASSERT_EQ(top["entries"].size(), 5u);
    // A position is the number of players with a strictly higher score, counted from 0. The three
    // with 70 share 0, the 50 has three above it and stands at 3, the 30 at 4; no entry has
    // position 1 or 2.
    std::vector<std::pair<long long, long long>> got;
    for (const auto& e : top["entries"])
        got.emplace_back(e["Position"], e["StatValue"]);
    EXPECT_EQ(got,
              (std::vector<std::pair<long long, long long>>{{0, 70}, {0, 70}, {0, 70}, {3, 50}, {4, 30}}));
    EXPECT_EQ(top["entries"][3]["DisplayName"], "Player 0");

    json mine = api_->Get("/v1/leaderboard/around?max=1", players[2].session).Json();
    ASSERT_EQ(mine["entries"].size(), 1u);
    EXPECT_EQ(mine["entries"][0]["Position"], 0);
    EXPECT_EQ(mine["entries"][0]["DisplayName"], "Player 2");
    // Player 3 is last, with nobody below. The window still has three entries, so it reaches
    // further up instead of being cut short.
    json five = api_->Get("/v1/leaderboard/around?max=3", players[3].session).Json();
    EXPECT_EQ(five["entries"].size(), 3u);
    EXPECT_EQ(five["entries"].back()["StatValue"], 30);
    // Without a score the player stands at 0 below everyone.
    Player newcomer = LoginNew(*api_, "tie-new");
    json none = api_->Get("/v1/leaderboard/around?max=1", newcomer.session).Json();
    EXPECT_EQ(none["entries"][0]["StatValue"], 0);
    EXPECT_EQ(none["entries"][0]["Position"], 5);
    EXPECT_EQ(api_->Get("/v1/statistics", players[1].session).Json()["statistics"][0]["Value"], 70);
}

TEST_F(ApiTest, TheTimeRoutesReadTheServersClockInUtc) {
    Response script = api_->Get("/timemanager.php");
    ASSERT_EQ(script.status, 200);
    // regex_match has to cover the whole body, so an extra newline or any text around the
    // timestamp would fail.
    EXPECT_TRUE(std::regex_match(script.body, std::regex(R"(\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2})")))
        << script.body;
    Response ip = api_->Get("/api/ip");
    ASSERT_EQ(ip.status, 200);
    std::string iso = ip.Json()["datetime"];
    EXPECT_TRUE(std::regex_match(iso, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}\+00:00)")))
        << iso;
    // The two agree on the day; an offset of a year moves both.
    EXPECT_EQ(script.body.substr(0, 10), iso.substr(0, 10));
    // 366 days reach the next calendar year from any date; 365 would not from 1 January of a leap
    // year.
    server_->service().clock().SetOffset(366 * 86400LL);
    Response later = api_->Get("/timemanager.php");
    EXPECT_GT(std::stoi(later.body.substr(0, 4)), std::stoi(script.body.substr(0, 4)));
    EXPECT_EQ(later.body.substr(0, 10),
              api_->Get("/api/ip").Json()["datetime"].get<std::string>().substr(0, 10));
}

TEST_F(ApiTest, RankOfTheLastOfManyPlayersMatchesABruteForceCount) {
    // The server is stopped before the rows are written, so it can know them only from what it
    // reads at its next start.
    api_.reset();
    server_.reset();
    // Many players written straight into the database in one go; the server rebuilds its index at start.
    constexpr long long kPlayers = 100000;
    // The fixed seed gives the same scores in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<std::pair<long long, long long>> rows;
    // 100000 players share 50000 possible scores, about two on each, so ties are common and the
    // ranks have gaps.
    for (long long id = 1; id <= kPlayers; ++id)
        rows.emplace_back(id, 1 + static_cast<long long>(random() % 50000));
    {
        // The block closes this connection before the server opens the database again.
        auto db = Db();
        server::Migrate(*db);
        db->BulkInsertScores(rows);
    }
    Start(config_);
    Player last = LoginNew(*api_, "last-player");
    SupportScore(*Db(), last.account, 1);
    ASSERT_EQ(Call(last, "UpdateHighScore", {{"amount", 1}}, "hs").status, 200);
    // Counts strictly higher scores only. Players who also have 1 point tie with the last player
    // and do not push the position down.
    long long above = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.second > 1; });
    json mine = api_->Get("/v1/leaderboard/around?max=1", last.session).Json();
    EXPECT_EQ(mine["entries"][0]["Position"], above);
    json top = api_->Get("/v1/leaderboard?max=10", last.session).Json();
    std::vector<long long> best;
    for (const auto& r : rows)
        best.push_back(r.second);
    // Sorting through reverse iterators puts the highest first. In that order lower_bound with
    // std::greater finds the first entry that is not higher, so its index is the number of players
    // above: for 9, 7, 7, 5 both sevens get 1.
    std::sort(best.rbegin(), best.rend());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(top["entries"][i]["StatValue"], best[i]);
        EXPECT_EQ(top["entries"][i]["Position"],
                  std::lower_bound(best.begin(), best.end(), best[i], std::greater<>()) - best.begin());
    }
}

// Two servers on one database (several PostgreSQL servers, or a SQLite file) taking withdrawals for one
// account at once: the account's row lock keeps the total within the balance and the day's limit.
TEST_F(ApiTest, WithdrawalsThroughTwoServersOnOneDatabaseStayWithinTheLimit) {
    testsupport::TempDir payoutDir("pentashot-payout");
    InProcessPayout payout(payoutDir.path());
    const int payoutPort = payout.port();
    // The payout service has to be up before the restart, since its URL is part of the new
    // configuration. The second server gets the same configuration and with it the same database.
    server_.reset();
    config_.payoutUrl = payout.url();
    Start(config_);
    InProcessServer second(config_);
    Player p = LoginNew(*api_, "two-servers");
    LinkPayout(*api_, p, payoutPort, "two-servers");
    {
        auto db = Db();
        // The ledger row and the balance change together in one transaction, so the 500 points are
        // backed by an entry just as an earned grant would be.
        server::InTransaction(*db, [&] {
            db->Exec(
                "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
                " VALUES (?, 'grant', 500, 'fixture', '', 0, 0)",
                {p.account});
            db->Exec("UPDATE balances SET pt = pt + 500 WHERE account_id = ?", {p.account});
        });
    }
    // Even taps go to the first server and odd ones to the second, all with the one session, which
    // both accept. Each has a key of its own, so all 40 are separate withdrawals and none is a
    // retry.
    std::vector<std::thread> threads;
    for (int i = 0; i < 40; ++i)
        threads.emplace_back([&, i] {
            ApiClient api(i % 2 ? second.port() : server_->port());
            api.Post("/v1/functions/withdraw", json::object(), p.session, "tap-" + std::to_string(i));
        });
    for (auto& t : threads)
        t.join();
    // Adds up what the payout service itself lists as paid, so a payment made twice would show
    // even if the servers' own books looked right. The balance would allow 500; the day's limit
    // stops it at 200, which leaves 300.
    json log = PayoutApi(payoutPort).Get("/v1/payments").Json();
    long long paid = 0;
    for (const auto& payment : log["payments"])
        if (payment["status"] == "paid") paid += payment["amount"].get<long long>();
    EXPECT_EQ(paid, 200);
    json account = api_->Get("/v1/account", p.session).Json();
    EXPECT_EQ(account["balances"]["PT"], 300);
    EXPECT_EQ(account["withdrawnToday"], 200);
}

// The allowance is the database's, so a second server adds none; it comes back with time, on either.
TEST_F(ApiTest, AccountCreationPerAddressIsCountedAcrossServersOnOneDatabase) {
    server_.reset();
    // Two an hour means one new account every 1800 seconds, and a burst of 3 is what an address
    // can use at once.
    config_.accountCreationPerHour = 2;
    config_.accountCreationBurst = 3;
    Start(config_);
    InProcessServer second(config_);
    ApiClient other(second.port());
    int created = 0, refused = 0;
    // Attempts alternate between the servers. A count kept by each server would let 3 through on
    // either, 6 in all; the shared one lets 3 through and refuses the other 5. The wait they are
    // told is 3600 / 2 = 1800 seconds.
    for (int i = 0; i < 8; ++i) {
        Response r = (i % 2 ? other : *api_).Post("/v1/login", {{"device", "many-" + std::to_string(i)}});
        created += r.status == 200;
        if (r.status == 429) {
            ++refused;
            EXPECT_EQ(r.Json()["error"], "too_many_accounts");
            EXPECT_EQ(r.retryAfter, "1800");
        }
    }
    EXPECT_EQ(created, 3);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(Db()->Query("SELECT COUNT(*) FROM accounts").at(0).Int(0), 3);
    // Half an hour later one more, whichever server is asked, and then none again.
    second.service().clock().SetOffset(1800);
    // Each server has its own clock, so both have to be moved. The 1800 seconds earn one account,
    // which the first request spends on one server; the next is refused on the other.
    server_->service().clock().SetOffset(1800);
    EXPECT_EQ(other.Post("/v1/login", {{"device", "later-0"}}).status, 200);
    EXPECT_EQ(api_->Post("/v1/login", {{"device", "later-1"}}).status, 429);
    // Pruning forgets only addresses whose allowance is whole again.
    server_->service().Prune();
    // One row, since every request came from the same address. Its allowance is used up at this
    // point, so dropping the row would hand the address a full burst again.
    EXPECT_EQ(Db()->Query("SELECT COUNT(*) FROM creation_quota").at(0).Int(0), 1);
    // The allowance was empty at 1800 seconds and needs three more intervals to fill up to 3,
    // which is 4 * 1800; the 5 seconds are a margin. A row that is full says no more than no row,
    // so the pruning can delete it.
    server_->service().clock().SetOffset(4 * 1800 + 5);
    server_->service().Prune();
    EXPECT_EQ(Db()->Query("SELECT COUNT(*) FROM creation_quota").at(0).Int(0), 0);
}

}  // namespace
}  // namespace servertest
