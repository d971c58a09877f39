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
#include "withdraw_support.h"

namespace verifytest {
namespace {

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

    // The verifier as pentashot-verify runs it, on this build's content.
    verify::ReplayOptions options;
    options.contentVersion = kContent;
    auto play = verify::MakeLevelPlayer({216000, 5000});
    auto db = servertest::OpenDatabaseOf(config);
    server::proof::ClaimQueue queue(*db, server.service().clock(), 30000);
    int verdicts = 0;
    while (int n = queue.RunOnce([&](const auto& c) { return verify::ReplayClaim(c, options, play); },
                                 {config.dailyGrantCap, 1}, 100))
        verdicts += n;
    EXPECT_EQ(verdicts, kAccounts * kWins);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM claims WHERE points > 0").at(0).Int(0), 0);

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
