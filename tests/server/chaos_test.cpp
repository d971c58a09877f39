// Three servers on one PostgreSQL with a real Redis and the payout stand-in, under storms of claims (with a
// verifier beside them), withdrawals, high scores and name changes, while servers, Redis and the stand-in are
// killed and started again at random. Then the books are reconciled. Bounded: a storm of a few seconds, a
// fixed seed per run printed on failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <thread>

#include "claim_support.h"
#include "cluster.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// Both amounts are per account and per day. Players are funded with 200, above kLimit, so running
// out of balance does not by itself keep a player under the limit.
constexpr int kServers = 3, kPlayers = 12, kCap = 40, kLimit = 120;
constexpr auto kStorm = std::chrono::seconds(12);

// Bounds for each player's final score. A server killed after storing a score may never answer, so
// the stored value can lie above bestScore but not above sentScore. The mutex guards both maps.
struct Acknowledged {
    std::mutex mutex;
    std::map<long long, long long> bestScore;  // the highest score a server answered 200 to
    std::map<long long, long long> sentScore;  // the highest score sent at all
};

class ChaosTest : public ::testing::Test {
  protected:
    ChaosTest()
        : cluster_(kServers,
                   {"--daily-cap", std::to_string(kCap), "--withdraw-limit", std::to_string(kLimit)}) {}

    // The lock covers only the lookup. The server may be killed before the caller connects, so a
    // storm request may fail and its worker carries on.
    int PortOf(int i) {
        std::shared_lock lock(portsMutex_);
        return cluster_.port(i);
    }
    // Restart replaces the ServerProcess that port() reads through, so it needs the exclusive
    // lock. Workers asking for a port wait until it returns.
    void RestartServer(int i) {
        std::unique_lock lock(portsMutex_);
        cluster_.Restart(i);
    }

    // One storm worker: random changes on random servers, some retried on another with the same key.
    void Storm(unsigned seed, const std::vector<Player>& players, Acknowledged& acked,
               Clock::time_point end) {
        // The number of draws does not depend on any answer, so a seed repeats a worker's sequence
        // of actions. The interleaving with other threads still varies.
        std::mt19937 random(seed);
        int n = 0;
        while (Clock::now() < end) {
            const Player& p = players[random() % players.size()];
            // The worker's seed is part of the key, so workers cannot collide: seed 7 sends k7-1
            // while seed 8 sends k8-1.
            std::string key = "k" + std::to_string(seed) + "-" + std::to_string(++n);
            int tries = 1 + static_cast<int>(random() % 2);  // a retry goes to another server
            // Of ten values, 0 to 2 claim a run, 3 to 5 withdraw, 6 to 8 send a score and 9
            // changes the name.
            int action = static_cast<int>(random() % 10);
            long long score = static_cast<long long>(random() % 100000);
            std::string name = "Chaos " + std::to_string(random() % 40);
            // Declared outside the retry loop so that a second try claims the same run instead of
            // starting another.
            std::string run;
            for (int t = 0; t < tries; ++t) {
                ApiClient api(PortOf(static_cast<int>(random() % kServers)));
                if (action < 3) {
                    if (run.empty()) {
                        Response started =
                            api.Post("/v1/functions/startLevel", json::object(), p.session, key + "r");
                        // A failed start leaves run empty, so the next try sends startLevel again
                        // under the same key.
                        if (started.status != 200) continue;
                        run = started.Json().value("data", "");
                    }
                    {
                        // A verified win of level 1 supports a score of 1.
                        std::lock_guard lock(acked.mutex);
                        acked.sentScore[p.account] = std::max(acked.sentScore[p.account], 1LL);
                    }
                    Claim(api, p, ClaimArgs(run), key);
                } else if (action < 6) {
                    api.Post("/v1/functions/withdraw", json::object(), p.session, key);
                } else if (action < 9) {
                    {
                        std::lock_guard lock(acked.mutex);
                        // Noted whatever the answer turns out to be, because a score may be stored
                        // even though its response is lost.
                        acked.sentScore[p.account] = std::max(acked.sentScore[p.account], score);
                    }
                    Response r =
                        api.Post("/v1/functions/UpdateHighScore", {{"amount", score}}, p.session, key);
                    if (r.status == 200) {
                        std::lock_guard lock(acked.mutex);
                        // Lower scores can be answered 200 too, and threads finish in any order.
                        // After 70000 and then 30000 the entry stays 70000.
                        acked.bestScore[p.account] = std::max(acked.bestScore[p.account], score);
                    }
                } else {
                    api.Post("/v1/name", {{"displayName", name}}, p.session, key);
                }
            }
        }
    }

    // Kills a server, Redis or the stand-in every so often, and starts it again.
    void Havoc(unsigned seed, Clock::time_point end) {
        std::mt19937 random(seed);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700 + random() % 800));
            switch (random() % 3) {
                case 0:
                    RestartServer(static_cast<int>(random() % kServers));
                    break;
                case 1:
                    Services().redis->Stop();
                    std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 700));
                    Services().redis->Start();  // empty
                    break;
                default:
                    Services().payout->Signal(SIGKILL);
                    // The old process has to be gone first, since its successor takes the same
                    // port.
                    Services().payout->Wait();
                    std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 700));
                    Services().RestartPayout();
                    break;
            }
        }
    }

    // Tests the condition before the time, so it runs at least once. A slow condition can overrun
    // the limit, which is not enforced while it runs.
    bool Eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
        auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    Cluster cluster_;
    std::shared_mutex portsMutex_;
};

TEST_F(ChaosTest, AfterKillsAndRestartsTheBooksAreWhole) {
    unsigned seed = static_cast<unsigned>(std::random_device()());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<Player> players;
    {
        ApiClient api(PortOf(0));
        for (int i = 0; i < kPlayers; ++i) {
            Player p = LoginNew(api, "chaos-" + std::to_string(i));
            Fund(cluster_.db(), p.account, 200);
            // The storm draws scores from 0 to 99999, so this verified score lies above all of
            // them.
            SupportScore(cluster_.db(), p.account, 100000);
            LinkInDatabase(cluster_.db(), p.account, cluster_.Payee(p.account));
            players.push_back(p);
        }
    }
    SwitchPayout({{"slowMs", 50}});
    Acknowledged acked;
    auto end = Clock::now() + kStorm;
    std::vector<std::thread> workers;
    // `w` is captured by value because the loop changes it while the threads start.
    for (unsigned w = 0; w < 12; ++w)
        workers.emplace_back([&, w] { Storm(seed + w, players, acked, end); });
    // A verifier beside the servers, through the kills.
    std::atomic<bool> storming{true};
    std::thread verifier([&] {
        auto db = server::OpenPostgres(cluster_.url());
        server::ServerClock clock;
        server::proof::ClaimQueue queue(*db, clock, 30000);
        for (;;) {
            // Read before the queue is polled, not after. Otherwise a claim could arrive just
            // after an empty pass, storming could turn false, and the claim would be left
            // unverified. This way the last empty pass begins after all workers have been joined.
            bool last = !storming;
            if (queue.RunOnce(AsClaimed, {kCap, 1}, 8) == 0) {
                if (last) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    });
    Havoc(seed, end);
    for (auto& t : workers)
        t.join();
    // Cleared only after the workers are joined, because the verifier takes it to mean that no
    // more claims will come.
    storming = false;
    verifier.join();
    SwitchPayout({{"slowMs", 0}});

    // Everything answers again: nothing stays pending, the index holds the database's scores.
    auto& db = cluster_.db();
    // The books are compared only once nothing is pending, as a withdrawal still being settled
    // could yet change them.
    EXPECT_TRUE(Eventually(
        [&] {
            return db.Query("SELECT COUNT(*) FROM withdrawals WHERE status = 'pending'").at(0).Int(0) == 0;
        },
        std::chrono::seconds(30)));
    // The storm did reach the books, through the kills.
    EXPECT_GT(db.Query("SELECT COUNT(*) FROM withdrawals").at(0).Int(0), 5);
    EXPECT_GT(
        db.Query("SELECT COUNT(*) FROM ledger WHERE kind = 'grant' AND reason = 'levelWin'").at(0).Int(0), 5);
    EXPECT_GT(acked.bestScore.size(), 5u);
    PayoutTotals log = ReadPayoutLog(Services().payoutPort);
    for (const Player& p : players) {
        SCOPED_TRACE(p.account);
        ExpectBooksAgree(db, p.account, log);
        // Refunds give back their share of the limit: withdrawals of 100 and 100 with one refund
        // of 100 count as 100. Grouping by day matters when the storm runs across a change of day.
        for (const auto& row :
             db.Query("SELECT day, SUM(CASE kind WHEN 'withdraw' THEN amount ELSE -amount END)"
                      " FROM ledger WHERE account_id = ? AND kind IN ('withdraw', 'refund')"
                      " GROUP BY day",
                      {p.account}))
            EXPECT_LE(row.Int(1), kLimit) << "day " << row.Int(0);
        for (const auto& row :
             db.Query("SELECT day, SUM(amount) FROM ledger WHERE account_id = ? AND kind = 'grant'"
                      " AND reason = 'levelWin' GROUP BY day",
                      {p.account}))
            EXPECT_LE(row.Int(1), kCap) << "day " << row.Int(0);
        auto stored = db.Query("SELECT value FROM scores WHERE account_id = ?", {p.account});
        // -1 stands for no stored row, which keeps it apart from a real score of 0.
        long long score = stored.empty() ? -1 : stored[0].Int(0);
        EXPECT_GE(score, acked.bestScore.count(p.account) ? acked.bestScore[p.account] : -1)
            << "a score was lowered";
        // With 70000 acknowledged and 90000 sent but unanswered, anything from 70000 to 90000
        // passes. A player for whom nothing was sent must have no row.
        EXPECT_LE(score, acked.sentScore.count(p.account) ? acked.sentScore[p.account] : -1);
        if (score >= 0) {
            // Redis may have restarted empty, so the index gets time to catch up with the
            // database.
            EXPECT_TRUE(Eventually(
                [&] { return RedisScore(cluster_.redisKey(), p.account) == std::to_string(score); },
                std::chrono::seconds(10)));
        }
    }
    // Every server shows the database's names on its leaderboard.
    std::map<long long, std::string> names;
    for (const auto& row : db.Query("SELECT id, display_name FROM accounts WHERE display_name IS NOT NULL"))
        names[row.Int(0)] = row.Text(1);
    for (int i = 0; i < kServers; ++i) {
        SCOPED_TRACE("server " + std::to_string(i));
        EXPECT_TRUE(Eventually(
            [&] {
                ApiClient api(PortOf(i));
                json entries = api.Get("/v1/leaderboard?max=100", players[0].session).Json()["entries"];
                if (!entries.is_array()) return false;
                for (const auto& e : entries) {
                    auto found = names.find(e["PlayerId"].get<long long>());
                    // Accounts without a name were left out of the map and must appear with an
                    // empty one.
                    if ((found == names.end() ? "" : found->second) != e["DisplayName"]) return false;
                }
                return true;
            },
            std::chrono::seconds(10)));
    }
}

}  // namespace
}  // namespace servertest
