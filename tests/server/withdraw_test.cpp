// Withdrawals over HTTP against an in-process payout provider: the amount, the daily limit on the server's
// clock, failed payments, time-outs and many requests at once.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "server/game/service.h"
#include "server/payout/payout_service.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

// Runs the real server and the payout provider in one process, each with its own data directory
// and port. SetUp brings the provider up first because the server's configuration needs its port.
// Every test starts with empty books, so the provider's totals can be compared with that test's
// payments alone.
class WithdrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::PayoutConfig pc;
        // Port 0 lets the system pick a free port, so runs side by side do not collide. Bind
        // returns the port that was picked.
        pc.port = 0;
        pc.dataDir = (payoutDir_.path()).string();
        pc.apiKey = TestPayoutKey();
        payout_ = std::make_unique<server::PayoutService>(pc);
        payoutPort_ = payout_->Bind();
        ASSERT_GT(payoutPort_, 0);
        payoutThread_ = std::thread([this] { payout_->Run(); });
        ApiClient probe(payoutPort_);
        // A bound port does not yet mean that requests are answered. The probe waits for the
        // provider's thread to serve before the server is pointed at it.
        while (probe.Get("/v1/health").status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        config_ = FreshConfig(dir_.path());
        config_.payoutUrl = "http://127.0.0.1:" + std::to_string(payoutPort_);
        // Short, so that a test can outlast it with a delay of 1500 ms without running long. A
        // reply that is meant to count as late must take longer than this.
        config_.payoutTimeoutMs = 500;
        config_.sessionTtlSeconds = 7 * 86400;  // one test moves the clock a day on
        server_ = std::make_unique<InProcessServer>(config_);
        api_ = std::make_unique<ApiClient>(server_->port());
    }
    void TearDown() override {
        // The server goes first, so that nothing calls the provider while it stops. Stop has to
        // come before join, which waits for Run to return, and the thread must be joined before
        // its member is destroyed, or std::thread ends the process.
        server_.reset();
        payout_->Stop();
        payoutThread_.join();
    }
    // The amount sent is 0 in every call, because the server works out what to pay. The key names
    // the attempt: repeating it asks about the same withdrawal, a new one is a new tap.
    Response Withdraw(ApiClient& api, const Player& p, const std::string& key) {
        return api.Post("/v1/functions/withdraw", json{{"amount", 0}}, p.session, key);
    }
    // A switch stays on until it is posted again, so tests that delay replies set the delay back
    // to 0 themselves. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Switch(const json& switches) {
        ASSERT_EQ(PayoutApi(payoutPort_).Post("/v1/switches", switches).status, 200);
    }
    Player Funded(const std::string& device, long long points) {
        Player p = LoginNew(*api_, device);
        LinkPayout(*api_, p, payoutPort_, device);
        Fund(dir_.path(), p.account, points);
        return p;
    }

    // Members are destroyed in reverse order, so the directories, declared first, outlast the
    // server and the provider that keep their files in them.
    testsupport::TempDir dir_{"pentashot-server"}, payoutDir_{"pentashot-payout"};
    server::ServerConfig config_;
    std::unique_ptr<server::PayoutService> payout_;
    std::thread payoutThread_;
    int payoutPort_ = 0;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<ApiClient> api_;
};

TEST_F(WithdrawTest, TheServerDecidesTheAmountUpToTheDailyLimit) {
    // The payment is the smaller of the balance and what is left of 200. In the second row 200 -
    // 150 leaves room for 50, so 50 of the 100 are paid and 50 stay; in the last row the room is 0
    // and the 30 are not touched.
    struct Case {
        long long withdrawnBefore, balance;  // withdrawn earlier today; the balance after that
        int status;
        long long paid;
        const char* data;
    } cases[] = {
        {0, 150, 200, 150, "WITHDRAW SUCCESSFUL! 150 sats sent"},
        {150, 100, 200, 50, "WITHDRAW SUCCESSFUL! 50 sats sent"},
        {0, 0, 403, 0, "NOT ENOUGH BALANCE!"},
        {200, 30, 403, 0, "the daily limit of 200 sats is reached; it resets at 00:00 UTC"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // A new account for each row, or the sats withdrawn in one row would use up the limit of
        // the next.
        Player p = Funded("amount-" + std::to_string(n++), c.withdrawnBefore);
        // The earlier withdrawal is a real one: the account holds exactly that sum, so it is paid
        // in full and leaves 0 before the row's own balance is added. Rows with 0 skip it, since
        // an empty balance is refused. The keys differ, or the second call would repeat the first.
        if (c.withdrawnBefore > 0) {
            ASSERT_EQ(Withdraw(*api_, p, "before").Json()["amount"], c.withdrawnBefore);
        }
        Fund(dir_.path(), p.account, c.balance);
        Response r = Withdraw(*api_, p, "tap");
        ASSERT_EQ(r.status, c.status) << r.body;
        json j = r.Json();
        EXPECT_EQ(j["type"], "withdraw");
        EXPECT_EQ(j["success"], c.status == 200);
        EXPECT_EQ(j["data"], c.data);
        EXPECT_EQ(j["withdrawnToday"], c.withdrawnBefore + c.paid);
        EXPECT_EQ(j["balances"]["SR"], c.withdrawnBefore + c.paid);
        EXPECT_EQ(j["balances"]["PT"], c.balance - c.paid);
        EXPECT_EQ(j["limit"], 200);
        // Taken from the server's clock, which sets the limit's day. The reset has to fall on a
        // whole UTC day, later than now and at most 86400 seconds away; exactly at midnight the
        // next one is a full day off.
        long long now = server_->service().clock().NowSeconds();
        EXPECT_EQ(j["resetsAt"].get<long long>() % 86400, 0);
        EXPECT_GT(j["resetsAt"].get<long long>(), now);
        EXPECT_LE(j["resetsAt"].get<long long>(), now + 86400);
        ExpectBooksAgree(dir_.path(), p.account, ReadPayoutLog(payoutPort_));
    }
}

TEST_F(WithdrawTest, AFailedPaymentIsRefundedWithAnHonestMessage) {
    Player p = Funded("fails", 120);
    Switch({{"fail", true}});
    Response r = Withdraw(*api_, p, "k1");
    // The request itself was handled, so the HTTP status is 200 and the body tells of the failure.
    // A 403 is for withdrawals refused before a payment is tried.
    ASSERT_EQ(r.status, 200) << r.body;
    json j = r.Json();
    EXPECT_EQ(j["status"], "failed");
    EXPECT_FALSE(j["success"]);
    EXPECT_NE(j["data"].get<std::string>().find("120 sats returned to your balance"), std::string::npos) << j;
    EXPECT_EQ(j["balances"]["PT"], 120);
    EXPECT_EQ(j["withdrawnToday"], 0);  // the refund gives the day's room back
    ExpectBooksAgree(dir_.path(), p.account, ReadPayoutLog(payoutPort_));
}

TEST_F(WithdrawTest, ATimedOutPaymentShowsPendingAndTheRetryWithTheSameKeyIsNotPaidAgain) {
    Player p = Funded("slow-reply", 80);
    Switch({{"timeoutMs", 1500}});  // paid at once, answered after the server stopped waiting (500 ms)
    Response first = Withdraw(*api_, p, "same");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.Json()["status"], "pending");
    EXPECT_FALSE(first.Json()["success"]);
    EXPECT_EQ(first.Json()["data"], "the payment of 80 sats is pending");
    EXPECT_EQ(first.Json()["balances"]["PT"], 0);  // debited while pending
    // The delay must be gone before the retry, or its answer would again come after the 500 ms and
    // the withdrawal would stay pending.
    Switch({{"timeoutMs", 0}});
    Response retry = Withdraw(*api_, p, "same");
    EXPECT_EQ(retry.Json()["status"], "paid") << retry.body;
    EXPECT_EQ(retry.Json()["withdrawalId"], first.Json()["withdrawalId"]);
    // Another tap has nothing left to send.
    EXPECT_EQ(Withdraw(*api_, p, "other").Json()["data"], "NOT ENOUGH BALANCE!");
    // The provider's own log settles it: a second payment would make this 160.
    PayoutTotals log = ReadPayoutLog(payoutPort_);
    EXPECT_EQ(log.paid, 80);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

// While today's limit is taken by payments not yet answered, a new tap is told so, not that the day's
// limit is reached: if they fail, the sats come back today.
TEST_F(WithdrawTest, ALimitHeldByPendingPaymentsIsNotReportedAsReached) {
    // 500 is well above the limit, so 300 remain after the first tap and the second can only be
    // turned away by the limit, not by the balance.
    Player p = Funded("pending-limit", 500);
    Switch({{"timeoutMs", 1500}});
    ASSERT_EQ(Withdraw(*api_, p, "first").Json()["status"], "pending");
    std::string data = Withdraw(*api_, p, "second").Json()["data"];
    EXPECT_NE(data.find("200 sats of today's limit are in payments still pending"), std::string::npos)
        << data;
    Switch({{"timeoutMs", 0}});
    // Repeating the first key settles the pending payment. Only then are the 200 sats really
    // spent, and the next tap gets the other message.
    ASSERT_EQ(Withdraw(*api_, p, "first").Json()["status"], "paid");
    EXPECT_NE(Withdraw(*api_, p, "third")
                  .Json()["data"]
                  .get<std::string>()
                  .find("daily limit of 200 sats is reached"),
              std::string::npos);
}

TEST_F(WithdrawTest, BadPayoutSwitchesAreRefusedAndChangeNothing) {
    ApiClient payout = PayoutApi(payoutPort_);
    // Wrong types, a negative delay, and last a valid switch next to a bad one: that body must be
    // refused as a whole, without turning "fail" on.
    for (const json& bad : {json{{"fail", "yes"}}, json{{"fail", 1}}, json{{"slowMs", -5}},
                            json{{"timeoutMs", "x"}}, json{{"fail", true}, {"slowMs", "soon"}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(payout.Post("/v1/switches", bad).status, 400);
    }
    // An empty object changes no switch and returns the current ones, so this reads the state the
    // refused posts left behind.
    Response now = payout.Post("/v1/switches", json::object());
    EXPECT_EQ(now.Json(), (json{{"fail", false}, {"slowMs", 0}, {"timeoutMs", 0}}));
}

// Fifty requests at once on one account: with one key (a client retrying hard), with a key each (fifty
// taps), split over two devices logged in to the same account, and a double tap.
TEST_F(WithdrawTest, ManyRequestsAtOncePayAtMostTheBalanceUpToTheLimit) {
    struct Case {
        const char* name;
        int requests;
        bool sharedKey, twoDevices;
        long long balance;
    } cases[] = {
        {"shared-key", 50, true, false, 500},    {"distinct-keys", 50, false, false, 500},
        {"two-devices", 50, false, true, 500},   {"double-tap", 2, false, false, 130},
        {"small-balance", 50, false, false, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player first = Funded(std::string(c.name) + "-a", c.balance);
        Player second = first;
        if (c.twoDevices) {
            // The same account on a second device: the first device's secret, a second session.
            Response again =
                api_->Post("/v1/login", {{"device", std::string(c.name) + "-a"}, {"secret", first.secret}});
            ASSERT_EQ(again.status, 200);
            second.session = again.Json()["session"];
        }
        std::vector<std::thread> threads;
        std::mutex idsMutex;
        std::set<std::string> ids;
        // The index is captured by value because the loop changes it while threads run. The rest
        // is captured by reference, which holds because all threads are joined before those
        // variables go. Each thread has its own client.
        for (int i = 0; i < c.requests; ++i)
            threads.emplace_back([&, i] {
                ApiClient api(server_->port());
                // Odd requests use the second session, 25 of 50 with two devices. Otherwise second
                // is a copy of first and the choice makes no difference.
                const Player& who = i % 2 ? second : first;
                Response r = Withdraw(api, who, c.sharedKey ? "one-key" : "key-" + std::to_string(i));
                json j = r.Json();
                std::lock_guard lock(idsMutex);
                if (j.contains("withdrawalId")) ids.insert(j["withdrawalId"].get<std::string>());
            });
        for (auto& t : threads)
            t.join();
        PayoutTotals log = ReadPayoutLog(payoutPort_);
        // With 500 the limit decides and 200 are paid; with 130 or 37 the balance decides and all
        // of it is paid.
        long long expected = std::min(c.balance, 200LL);
        long long paidForAccount = 0;
        // The sum comes from the server's database, not from the replies, as a reply may still say
        // pending. COALESCE turns the NULL of a sum over no rows into 0.
        auto db = server::OpenSqlite((dir_.path() / "pentashot-server.sqlite3").string());
        paidForAccount = db->Query(
                               "SELECT COALESCE(SUM(amount), 0) FROM withdrawals WHERE account_id = ? AND "
                               "status = 'paid'",
                               {first.account})
                             .at(0)
                             .Int(0);
        EXPECT_EQ(paidForAccount, expected);
        if (c.sharedKey) {
            EXPECT_EQ(ids.size(), 1u);  // every retry sees the one withdrawal, paid or still pending
        }
        ExpectBooksAgree(dir_.path(), first.account, log);
    }
}

TEST_F(WithdrawTest, TheDayRollsOnTheServersClockAndTheClientCannotResetIt) {
    // Enough for two full days: 450 - 200 - 200 leaves the 50 checked at the end. It also means
    // that "d2" is refused for the limit, with 250 still in the account.
    Player p = Funded("day", 450);
    ASSERT_EQ(Withdraw(*api_, p, "d1").Json()["amount"], 200);
    // The call is accepted but resets nothing: the reply still counts 200 withdrawn today.
    Response reset = api_->Post("/v1/functions/setsatRedeemed", json::object(), p.session, "reset");
    EXPECT_EQ(reset.status, 200);
    EXPECT_EQ(reset.Json()["withdrawnToday"], 200);
    Response passed = api_->Post("/v1/functions/hasDayPassed", json::object(), p.session);
    EXPECT_FALSE(passed.Json()["success"]);
    EXPECT_EQ(Withdraw(*api_, p, "d2").status, 403);

    // A full day lands on the next UTC date whatever the time of the run; a shorter step might
    // not. The session outlives the jump because of its seven-day lifetime.
    server_->service().clock().SetOffset(86400);  // the next UTC day, without a word from the client
    EXPECT_TRUE(api_->Post("/v1/functions/hasDayPassed", json::object(), p.session).Json()["success"]);
    Response next = Withdraw(*api_, p, "d3");
    EXPECT_EQ(next.Json()["amount"], 200) << next.body;
    EXPECT_EQ(next.Json()["withdrawnToday"], 200);
    EXPECT_EQ(next.Json()["balances"]["PT"], 50);
    ExpectBooksAgree(dir_.path(), p.account, ReadPayoutLog(payoutPort_));
}

}  // namespace
}  // namespace servertest
