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
            "http://127.0.0.1:" + std::to_string(payout_->port()), "--payout-timeout-ms", "10000"});
    }
    void Switch(const json& switches) {
        ASSERT_EQ(PayoutApi(payout_->port()).Post("/v1/switches", switches).status, 200);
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
    Switch({{"slowMs", 1500}});  // the provider has not paid yet when the server dies
    KillDuringWithdrawal(server, p);

    server = StartServer();  // settles at start: the provider never saw the id, so it is closed and refunded
    EXPECT_EQ(PendingCount(), 0);
    ApiClient again(server->port());
    Response retry = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    ASSERT_EQ(retry.status, 200) << retry.body;
    EXPECT_EQ(retry.Json()["status"], "failed");
    EXPECT_EQ(retry.Json()["balances"]["PT"], 90);
    // The provider's slow handler wakes after the restart: the closed id stays unpaid.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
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
    EXPECT_EQ(PendingCount(), 0);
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
    EXPECT_EQ(PendingCount(), 1);
    ApiClient again(server->port());
    Response waiting = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    EXPECT_EQ(waiting.Json()["status"], "pending") << waiting.body;
    EXPECT_EQ(waiting.Json()["balances"]["PT"], 0);

    // The provider comes back on its address with its store; the retry asks and books the payment.
    payout_ =
        std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", payoutDir_.path().string(),
                                                                 "--port", std::to_string(payoutPort)},
                                        PayoutExecutable());
    Response retry = again.Post("/v1/functions/withdraw", json::object(), p.session, "the-key");
    EXPECT_EQ(retry.Json()["status"], "paid") << retry.body;
    PayoutTotals log = ReadPayoutLog(payout_->port());
    EXPECT_EQ(log.paid, 40);
    ExpectBooksAgree(dir_.path(), p.account, log);
}

}  // namespace
}  // namespace servertest
