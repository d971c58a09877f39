// The attack that paid before claims: free accounts sending instant wins with no play behind them, all
// linked to one payout handle. Played here through the whole path (the server's routes, the verifier's
// replay of each claim, withdrawals to a real payout stand-in): nothing is paid.
#include <gtest/gtest.h>

#include "claim_replayer.h"
#include "claim_support.h"
#include "level_player.h"
#include "record_fixture.h"
#include "server/game/service.h"
#include "support/temp_dir.h"
#include "verify/autoplay_record.h"
#include "withdraw_support.h"

namespace verifytest {
namespace {

// The build's content and waves, hashed once for every test.
const ps::ReplaySetup& BuildSetup() {
    static const ps::ReplaySetup setup = ps::ReplaySetup::Of();
    return setup;
}

// The verifier as pentashot-verify runs it, on this build's content, until the queue is empty.
int VerifyAll(server::Database& db, const server::ServerClock& clock, long long dailyCap) {
    verify::ReplayOptions options;
    options.contentVersion = BuildSetup().contentVersion;
    auto play = verify::MakeLevelPlayer(BuildSetup(), {});
    server::proof::ClaimQueue queue(db, clock, 30000);
    int verdicts = 0;
    while (int n = queue.RunOnce(
               [&](const server::proof::PendingClaim& c) { return verify::ReplayClaim(c, options, play); },
               {dailyCap, 1}, 100))
        verdicts += n;
    return verdicts;
}

using servertest::ApiClient;
using servertest::json;
using servertest::Player;

TEST(AttackTest, TwentyFreeAccountsWithInstantWinsOnOnePayoutHandleArePaidNothing) {
    constexpr int kAccounts = 20, kWins = 60;
    testsupport::TempDir dir("pentashot-server"), payoutDir("pentashot-payout");
    servertest::InProcessPayout payout(payoutDir.path());
    server::ServerConfig config = servertest::FreshConfig(dir.path());
    config.payoutUrl = payout.url();
    config.dailyGrantCap = 1000;
    servertest::InProcessServer server(config);
    ApiClient api(server.port());
    std::vector<Player> players;
    int linked = 0;
    for (int a = 0; a < kAccounts; ++a) {
        Player p = servertest::LoginNew(api, "free-" + std::to_string(a));
        std::string code = servertest::QueryParam(
            servertest::PayoutLoginRedirect(payout.port(), "one-handle", "one@payout.test",
                                            "http://127.0.0.1:9/back", "s"),
            "code");
        linked += api.Post("/v1/payout-link", {{"code", code}, {"redirectUri", "http://127.0.0.1:9/back"}},
                           p.session)
                      .status == 200;
        for (int w = 0; w < kWins; ++w) {
            std::string key = std::to_string(a) + "-" + std::to_string(w);
            json started = api.Post("/v1/functions/startLevel", json::object(), p.session, "s" + key).Json();
            std::string run = started["data"];
            // The old way: the client's word.
            EXPECT_EQ(api.Post("/v1/functions/addPoint",
                               {{"amount", 1}, {"reason", "levelWin"}, {"runId", run}}, p.session, "a" + key)
                          .status,
                      400);
            // The new way, with a record of a won level that nobody played: no input at all.
            ps::RunRecord forged = WonRecord(run, std::stoull(started["seed"].get<std::string>()), 1 + w % 5);
            forged.contentVersion = BuildSetup().contentVersion;
            forged.frames = 60;
            json claim = servertest::ClaimArgs(run, forged.level, true, ps::EncodeRunRecord(forged));
            claim["result"] = {{"won", true}, {"wavesCleared", 3}, {"coins", 12}};
            EXPECT_EQ(api.Post("/v1/functions/claimRun", claim, p.session, "c" + key).status, 202);
        }
        EXPECT_EQ(api.Post("/v1/functions/UpdateHighScore", {{"amount", 1000000000}}, p.session, "hs").status,
                  400);
        players.push_back(p);
    }
    EXPECT_EQ(linked, config.linksPerPayoutAccount);

    auto db = servertest::OpenDatabaseOf(config);
    EXPECT_EQ(VerifyAll(*db, server.service().clock(), config.dailyGrantCap), kAccounts * kWins);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM claims WHERE points > 0").at(0).Int(0), 0);
    // Refused by playing them, not by a field: the records name the right run, seed and content.
    EXPECT_EQ(
        db->Query("SELECT COUNT(*) FROM claims WHERE state = 'refused' AND reason LIKE 'replay_mismatch%'")
            .at(0)
            .Int(0),
        kAccounts * kWins);

    for (const Player& p : players) {
        json reply = api.Post("/v1/functions/withdraw", json::object(), p.session, "w").Json();
        EXPECT_FALSE(reply.value("success", false)) << reply.dump();
    }
    EXPECT_EQ(servertest::ReadPayoutLog(payout.port()).paid, 0);
    EXPECT_EQ(db->Query("SELECT COALESCE(SUM(pt), 0) FROM balances").at(0).Int(0), 0);
    json top = api.Get("/v1/leaderboard?max=1", players[0].session).Json();
    EXPECT_TRUE(top["entries"].empty()) << top.dump();
}

}  // namespace
}  // namespace verifytest

namespace verifytest {
namespace {

using servertest::ApiClient;
using servertest::json;
using servertest::Player;

// Honest play through the whole path: autoplayed levels claimed under the server's runs are verified and
// paid; the same records changed on the way (an input removed, positions shifted, events spliced from
// another run, another run's record) are refused and pay nothing.
TEST(HonestPlayTest, AutoplayedWinsAreVerifiedAndPaidAndTheirTamperedCopiesAreNot) {
    testsupport::TempDir dir("pentashot-server");
    server::ServerConfig config = servertest::FreshConfig(dir.path());
    servertest::InProcessServer server(config);
    ApiClient api(server.port());
    Player p = servertest::LoginNew(api, "honest-player");
    auto db = servertest::OpenDatabaseOf(config);
    int key = 0;
    // A run the server issued with the record's seed (as if it had drawn that one), claimed with it.
    // The autoplayer plays faster than time runs, so its run's issue is moved back by the play's length.
    auto claim = [&](ps::RunRecord record) {
        std::string run = servertest::StartRun(api, p, "s" + std::to_string(++key));
        // Claimed at the pace it was played: its run issued as long ago as its frames last.
        db->Exec("UPDATE runs SET seed = ?, issued_at = issued_at - ? WHERE id = ?",
                 {std::to_string(record.seed), static_cast<long long>(record.frames / 60 + 1), run});
        record.runId = run;
        json args = servertest::ClaimArgs(run, record.level, record.result.won, ps::EncodeRunRecord(record));
        args["result"] = {{"won", record.result.won},
                          {"wavesCleared", record.result.wavesCleared},
                          {"coins", record.result.coins}};
        EXPECT_EQ(api.Post("/v1/functions/claimRun", args, p.session, "c" + std::to_string(key)).status, 202);
        return run;
    };
    std::vector<ps::RunRecord> honest;
    for (auto [level, seed] : {std::pair{1, 11ULL}, {7, 12ULL}, {23, 13ULL}}) {
        std::string bytes = ps::RecordAutoplayRun({level, seed, "", {}});
        ASSERT_FALSE(bytes.empty()) << "level " << level;
        honest.push_back(ps::DecodeRunRecord(bytes));
        ASSERT_FALSE(honest.back().events.empty());
    }
    std::vector<std::string> paid;
    for (const auto& r : honest)
        if (r.result.won) paid.push_back(claim(r));
    ASSERT_FALSE(paid.empty()) << "the autoplayer won none of its levels";

    std::vector<std::string> tampered;
    ps::RunRecord cut = honest[0];
    // The second half of its inputs gone: one event alone can be a pointer move the next one overrides.
    cut.events.erase(cut.events.begin() + static_cast<long>(cut.events.size() / 2), cut.events.end());
    tampered.push_back(claim(cut));
    ps::RunRecord shifted = honest[0];
    for (auto& e : shifted.events)
        e.event.position.x += 37;
    tampered.push_back(claim(shifted));
    ps::RunRecord spliced = honest[0];
    spliced.events = honest[1].events;
    tampered.push_back(claim(spliced));
    ps::RunRecord otherLevel = honest[1];
    otherLevel.level = honest[0].level;
    tampered.push_back(claim(otherLevel));

    EXPECT_EQ(VerifyAll(*db, server.service().clock(), config.dailyGrantCap),
              static_cast<int>(paid.size() + tampered.size()));
    json status = api.Post("/v1/functions/claimStatus", {{"runIds", paid}}, p.session).Json();
    for (const auto& c : status["claims"]) {
        EXPECT_EQ(c["state"], "verified") << c.dump();
        EXPECT_EQ(c["points"], 1) << c.dump();
    }
    json refused = api.Post("/v1/functions/claimStatus", {{"runIds", tampered}}, p.session).Json();
    ASSERT_EQ(refused["claims"].size(), tampered.size());
    for (const auto& c : refused["claims"]) {
        EXPECT_EQ(c["state"], "refused") << c.dump();
        EXPECT_EQ(c["points"], 0) << c.dump();
    }
    EXPECT_EQ(refused["pt"], static_cast<long long>(paid.size()));
}

}  // namespace
}  // namespace verifytest
