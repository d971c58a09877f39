// Two servers on one PostgreSQL and one Redis, each case a fault of per-process rules: the same change
// sent to both at once, and the index or the provider going away under them.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "claim_support.h"
#include "cluster.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `body(i)` for i in [0, n) on `threads` threads.
void InParallel(int n, int threads, const std::function<void(int)>& body) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++)
                body(i);
        });
    for (auto& t : pool)
        t.join();
}

// Waits for `done` up to `limit`; true when it came.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class ClusterTest : public ::testing::Test {
  protected:
    void TearDown() override { SwitchPayout({{"fail", false}, {"slowMs", 0}, {"timeoutMs", 0}}); }

    Player Funded(Cluster& cluster, const std::string& device, long long points) {
        ApiClient api(cluster.port(0));
        Player p = LoginNew(api, device);
        Fund(cluster.db(), p.account, points);
        LinkInDatabase(cluster.db(), p.account, cluster.Payee(p.account));
        return p;
    }
    long long Pending(Cluster& cluster) {
        return cluster.db().Query("SELECT COUNT(*) FROM withdrawals WHERE status = 'pending'").at(0).Int(0);
    }
};

// The same key sent to both servers at once and retried there while the provider is slow: each account
// pays at most once and is refunded at most once, paid or failed.
TEST_F(ClusterTest, SameKeyWithdrawalsOnTwoServersSettleOnce) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the provider refuses" : "the provider pays");
        Cluster cluster(2);
        SwitchPayout({{"fail", fail}, {"slowMs", 400}});
        constexpr int kAccounts = 24;
        std::vector<Player> players;
        for (int i = 0; i < kAccounts; ++i)
            players.push_back(Funded(cluster, "same-key-" + std::to_string(i), 150));
        // Four senders per account, alternating servers, with one key.
        InParallel(kAccounts * 4, 32, [&](int n) {
            const Player& p = players[n / 4];
            ApiClient api(cluster.port(n % 2));
            Response r = api.Post("/v1/functions/withdraw", json::object(), p.session, "one-key");
            EXPECT_EQ(r.status, 200) << r.body;
        });
        SwitchPayout({{"slowMs", 0}});
        EXPECT_TRUE(Eventually([&] { return Pending(cluster) == 0; }, std::chrono::seconds(20)));
        PayoutTotals log = ReadPayoutLog(Services().payoutPort);
        for (const Player& p : players) {
            SCOPED_TRACE(p.account);
            EXPECT_EQ(cluster.db()
                          .Query("SELECT COUNT(*) FROM withdrawals WHERE account_id = ?", {p.account})
                          .at(0)
                          .Int(0),
                      1);
            ExpectBooksAgree(cluster.db(), p.account, log);
        }
    }
}

// Claims split over two servers, verified by two verifiers sharing the queue: each claim gets one
// verdict, and the grants stop at the daily cap.
TEST_F(ClusterTest, ClaimsSplitOverTwoServersAndTwoVerifiersStopAtTheDailyCap) {
    constexpr int kCap = 150, kClaims = 200;
    Cluster cluster(2, {"--daily-cap", std::to_string(kCap)});
    ApiClient api(cluster.port(0));
    Player p = LoginNew(api, "capped");
    std::vector<std::string> runs;
    for (int i = 0; i < kClaims; ++i)
        runs.push_back(StartRun(api, p, "run-" + std::to_string(i)));
    std::atomic<bool> claiming{true};
    std::atomic<int> verdicts{0};
    std::vector<std::thread> verifiers;
    for (int v = 0; v < 2; ++v)
        verifiers.emplace_back([&] {
            auto db = server::OpenPostgres(cluster.url());
            server::ServerClock clock;
            server::proof::ClaimQueue queue(*db, clock, 30000);
            for (;;) {
                bool last = !claiming;
                int n = queue.RunOnce(AsClaimed, {kCap, 1}, 4);
                verdicts += n;
                if (n == 0 && last) break;
            }
        });
    InParallel(kClaims, 24, [&](int i) {
        ApiClient each(cluster.port(i % 2));
        Response r = Claim(each, p, ClaimArgs(runs[i]), "claim-" + std::to_string(i));
        EXPECT_EQ(r.status, 202) << r.body;
    });
    claiming = false;
    for (auto& t : verifiers)
        t.join();
    EXPECT_EQ(verdicts, kClaims);
    EXPECT_EQ(cluster.db().Query("SELECT COUNT(*) FROM claims WHERE state = 'verified'").at(0).Int(0),
              kClaims);
    EXPECT_EQ(cluster.db().Query("SELECT pt FROM balances WHERE account_id = ?", {p.account}).at(0).Int(0),
              kCap);
}

TEST_F(ClusterTest, HighScoresSentToTwoServersAtOnceKeepTheHigher) {
    Cluster cluster(2);
    constexpr int kPlayers = 60;
    std::vector<Player> players;
    {
        ApiClient api(cluster.port(0));
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(LoginNew(api, "scorer-" + std::to_string(i)));
            SupportScore(cluster.db(), players.back().account, 1000);
        }
    }
    // For each player 1000 to one server and 500 to the other, at the same moment, five times over.
    InParallel(kPlayers * 10, 32, [&](int n) {
        const Player& p = players[n / 10];
        bool high = n % 2 == 0;
        ApiClient api(cluster.port(high ? (n / 2) % 2 : 1 - (n / 2) % 2));
        Response r = api.Post("/v1/functions/UpdateHighScore", {{"amount", high ? 1000 : 500}}, p.session,
                              "score-" + std::to_string(n));
        EXPECT_EQ(r.status, 200) << r.body;
    });
    for (const Player& p : players) {
        SCOPED_TRACE(p.account);
        EXPECT_EQ(
            cluster.db().Query("SELECT value FROM scores WHERE account_id = ?", {p.account}).at(0).Int(0),
            1000);
        EXPECT_EQ(RedisScore(cluster.redisKey(), p.account), "1000");
    }
}

TEST_F(ClusterTest, NamesAndLogoutsReachTheOtherServer) {
    Cluster cluster(2);
    ApiClient one(cluster.port(0)), two(cluster.port(1));
    Player p = LoginNew(one, "named");
    SupportScore(cluster.db(), p.account, 70);
    ASSERT_EQ(one.Post("/v1/functions/UpdateHighScore", {{"amount", 70}}, p.session, "s").status, 200);
    // Read once on server two before the name exists, so it has had the chance to keep a stale one.
    ASSERT_EQ(two.Get("/v1/leaderboard", p.session).status, 200);
    ASSERT_EQ(one.Post("/v1/name", {{"displayName", "Marble Queen"}}, p.session, "n").status, 200);
    EXPECT_TRUE(Eventually(
        [&] {
            return two.Get("/v1/leaderboard", p.session).Json()["entries"][0]["DisplayName"] ==
                   "Marble Queen";
        },
        std::chrono::seconds(5)));

    ASSERT_EQ(one.Post("/v1/logout", json::object(), p.session).status, 200);
    EXPECT_EQ(one.Get("/v1/account", p.session).status, 401);
    EXPECT_TRUE(
        Eventually([&] { return two.Get("/v1/account", p.session).status == 401; }, std::chrono::seconds(5)));
}

// Redis stops: writes still commit and answer at once, leaderboards say they are unavailable, and the
// server still stops on SIGTERM. Redis comes back empty: the index is rebuilt from the database.
TEST_F(ClusterTest, ARedisOutageNeverFailsAWriteAndTheIndexIsRebuilt) {
    Cluster cluster(2);
    ApiClient one(cluster.port(0)), two(cluster.port(1));
    Player a = LoginNew(one, "outage-a"), b = LoginNew(one, "outage-b");
    SupportScore(cluster.db(), a.account, 300);
    SupportScore(cluster.db(), b.account, 404);
    ASSERT_EQ(one.Post("/v1/functions/UpdateHighScore", {{"amount", 300}}, a.session, "a1").status, 200);

    Services().redis->Stop();
    for (int i = 0; i < 5; ++i) {
        auto started = Clock::now();
        Response r = one.Post("/v1/functions/UpdateHighScore", {{"amount", 400 + i}}, b.session,
                              "b" + std::to_string(i));
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
    }
    EXPECT_EQ(two.Get("/v1/leaderboard", a.session).status, 503);
    EXPECT_EQ(two.Get("/v1/ready").status, 503);

    Services().redis->Start();  // empty
    auto board = [&](ApiClient& api) {
        json entries = api.Get("/v1/leaderboard", a.session).Json()["entries"];
        return entries.size() == 2 && entries[0]["StatValue"] == 404 && entries[1]["StatValue"] == 300;
    };
    EXPECT_TRUE(Eventually([&] { return board(one) && board(two); }, std::chrono::seconds(10)));
    EXPECT_EQ(two.Get("/v1/ready").status, 200);

    cluster.server(0).Signal(SIGTERM);
    int status = cluster.server(0).Wait();
    EXPECT_TRUE(WIFEXITED(status)) << status;
}

// A payment the provider made while this side timed out is booked by the settler with no request; a
// server whose provider is away starts at once and settles once it answers.
TEST_F(ClusterTest, TheSettlerBooksPendingWithdrawalsAndStartUpNeverWaits) {
    Cluster cluster(2);
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i)
        players.push_back(Funded(cluster, "settler-" + std::to_string(i), 40));
    SwitchPayout({{"timeoutMs", 2500}});  // paid at once, answered after the server stopped waiting
    InParallel(static_cast<int>(players.size()), 6, [&](int i) {
        ApiClient api(cluster.port(i % 2));
        EXPECT_EQ(
            api.Post("/v1/functions/withdraw", json::object(), players[i].session, "w").Json()["status"],
            "pending");
    });
    SwitchPayout({{"timeoutMs", 0}});
    EXPECT_TRUE(Eventually([&] { return Pending(cluster) == 0; }, std::chrono::seconds(15)));
    PayoutTotals log = ReadPayoutLog(Services().payoutPort);
    for (const Player& p : players) {
        EXPECT_EQ(log.paidByAccount[cluster.Payee(p.account)], 40);
        ExpectBooksAgree(cluster.db(), p.account, log);
    }

    // Twelve left pending with the provider gone.
    std::vector<Player> waiting;
    for (int i = 0; i < 12; ++i)
        waiting.push_back(Funded(cluster, "waiting-" + std::to_string(i), 30));
    SwitchPayout({{"timeoutMs", 2500}});
    InParallel(12, 12, [&](int i) {
        ApiClient api(cluster.port(0));
        api.Post("/v1/functions/withdraw", json::object(), waiting[i].session, "w");
    });
    Services().payout->Signal(SIGKILL);
    Services().payout->Wait();
    auto started = Clock::now();
    cluster.Restart(1);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "start-up waited for the provider";
    EXPECT_EQ(ApiClient(cluster.port(1)).Get("/v1/health").status, 200);
    Services().RestartPayout();
    EXPECT_TRUE(Eventually([&] { return Pending(cluster) == 0; }, std::chrono::seconds(20)));
    log = ReadPayoutLog(Services().payoutPort);
    for (const Player& p : waiting)
        ExpectBooksAgree(cluster.db(), p.account, log);
}

}  // namespace
}  // namespace servertest
