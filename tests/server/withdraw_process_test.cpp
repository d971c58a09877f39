// A SIGKILL of the real server (this test's own child, by pid) in the middle of a withdrawal, then a
// restart and a retry with the same key: paid once and debited, or unpaid and refunded.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

class WithdrawKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        payout_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data-dir", payoutDir_.path().string()}, PayoutExecutable());
    }
    std::unique_ptr<ServerProcess> StartServer() {
        return std::make_unique<ServerProcess>(std::vector<std::string>{
            "--data-dir", dir_.path().string(), "--payout",
            "http://127.0.0.1:" + std::to_string(payout_->port()), "--payout-timeout-ms",
            std::to_string(kPayoutTimeoutMs), "--settle-interval-ms", "100"});
    }
    void Switch(const json& switches) {
        ASSERT_EQ(PayoutApi(payout_->port()).Post("/v1/switches", switches).status, 200);
    }
    // The killed server's lease on its withdrawal runs out about this long after the debit (the payout
    // call's time and two seconds); then the new server's settler asks the provider.
    static constexpr long long kPayoutTimeoutMs = 2000;
    bool PendingSettledWithin(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (PendingCount() > 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    long long PendingCount() {
        auto db = server::OpenSqlite((dir_.path() / "pentashot-server.sqlite3").string());
        return db->Query("SELECT COUNT(*) FROM withdrawals WHERE status = 'pending'").at(0).Int(0);
    }
    // Starts a withdrawal whose answer never comes, waits until it is debited, and kills the server.
    void KillDuringWithdrawal(std::unique_ptr<ServerProcess>& server, const Player& p) {
        std::thread caller([&] {
            ApiClient api(server->port());
            api.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
        });
        for (int i = 0; i < 500 && PendingCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(PendingCount(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the payout call is under way
        server->Signal(SIGKILL);
        server->Wait();
        caller.join();
    }

    testsupport::TempDir dir_{"pentashot-server"}, payoutDir_{"pentashot-payout"};
    std::unique_ptr<ServerProcess> payout_;
};

TEST_F(WithdrawKillTest, KilledAfterTheDebitBeforeThePaymentIsRefundedAndNeverPaidLate) {
    auto server = StartServer();
    ApiClient api(server->port());
    Player p = LoginNew(api, "kill-before");
    LinkPayout(api, p, payout_->port(), "kill-before");
    Fund(dir_.path(), p.account, 90);
    // The provider has not paid yet when the server dies, nor when the lease runs out.
    Switch({{"slowMs", 6000}});
    KillDuringWithdrawal(server, p);
    auto killed = std::chrono::steady_clock::now();

    // Its settler asks once the lease is over: the provider never finished the id, so it is closed and
    // refunded.
    server = StartServer();
    EXPECT_TRUE(PendingSettledWithin(std::chrono::seconds(15)));
    ApiClient again(server->port());
    Response retry = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    ASSERT_EQ(retry.status, 200) << retry.body;
    EXPECT_EQ(retry.Json()["status"], "failed");
    EXPECT_EQ(retry.Json()["balances"]["PT"], 90);
    // The provider's slow handler wakes after the restart: the closed id stays unpaid.
    std::this_thread::sleep_until(killed + std::chrono::milliseconds(6500));
    PayoutTotals log = ReadPayoutLog(payout_->port());
    EXPECT_EQ(log.paid, 0);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

TEST_F(WithdrawKillTest, KilledAfterThePaymentBeforeTheReplyIsPaidOnceAndDebited) {
    auto server = StartServer();
    ApiClient api(server->port());
    Player p = LoginNew(api, "kill-after");
    LinkPayout(api, p, payout_->port(), "kill-after");
    Fund(dir_.path(), p.account, 260);
    Switch({{"timeoutMs", 1500}});  // paid at once, the answer held back
    KillDuringWithdrawal(server, p);
    Switch({{"timeoutMs", 0}});

    server = StartServer();
    EXPECT_TRUE(PendingSettledWithin(std::chrono::seconds(15)));
    ApiClient again(server->port());
    Response retry = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    ASSERT_EQ(retry.status, 200) << retry.body;
    EXPECT_EQ(retry.Json()["status"], "paid");
    EXPECT_EQ(retry.Json()["amount"], 200);
    EXPECT_EQ(retry.Json()["balances"]["PT"], 60);
    EXPECT_EQ(again.Post("/v1/functions/withdraw", json::object(), p.session, "new-key").status, 403);
    PayoutTotals log = ReadPayoutLog(payout_->port());
    EXPECT_EQ(log.paid, 200);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

TEST_F(WithdrawKillTest, APendingWithdrawalWaitsWhileTheProviderIsAwayAndIsNeverSentAgain) {
    auto server = StartServer();
    ApiClient api(server->port());
    Player p = LoginNew(api, "provider-away");
    LinkPayout(api, p, payout_->port(), "provider-away");
    Fund(dir_.path(), p.account, 40);
    Switch({{"timeoutMs", 1500}});
    KillDuringWithdrawal(server, p);
    int payoutPort = payout_->port();
    payout_->Signal(SIGKILL);
    payout_->Wait();

    server = StartServer();  // nobody to ask: the withdrawal stays pending and debited
    EXPECT_FALSE(PendingSettledWithin(std::chrono::seconds(5)));
    ApiClient again(server->port());
    Response waiting = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    EXPECT_EQ(waiting.Json()["status"], "pending") << waiting.body;
    EXPECT_EQ(waiting.Json()["balances"]["PT"], 0);

    // The provider comes back on its address with its store; the retry asks and books the payment.
    payout_ =
        std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", payoutDir_.path().string(),
                                                                 "--port", std::to_string(payoutPort)},
                                        PayoutExecutable());
    // The retry, or the settler before it, asks and books the payment.
    EXPECT_TRUE(PendingSettledWithin(std::chrono::seconds(10)));
    Response retry = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    EXPECT_EQ(retry.Json()["status"], "paid") << retry.body;
    PayoutTotals log = ReadPayoutLog(payout_->port());
    EXPECT_EQ(log.paid, 40);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

}  // namespace
}  // namespace servertest
