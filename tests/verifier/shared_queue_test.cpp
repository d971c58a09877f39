// Verifiers sharing one PostgreSQL queue: every claim gets one verdict and one grant however many take
// from it, and a verifier killed (SIGKILL) in the middle of a replay leaves its claim to another once
// its lease runs out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "claim_support.h"
#include "server/game/service.h"
#include "support/temp_dir.h"
#include "verifier.h"

namespace servertest {
namespace {
// Runs verifiers against claims held in a real PostgreSQL database and checks the rows they leave
// behind. The program's entry point starts the database instance and stores its address here
// before the tests run, and each test's setup asks that instance for a database and starts an
// in-process server on it. Claims enter through the server's API, verifiers take them straight
// from the database, and the tests read verdicts, ledger and balances back with SQL.
PostgresInstance* instance = nullptr;
}

Backend CurrentBackend() {
    return Backend::Postgres;
}

server::ServerConfig FreshConfig(const std::filesystem::path& dir) {
    server::ServerConfig config;
    config.dataDir = dir.string();
    config.database = instance->CreateDatabase();
    return config;
}

namespace {

class SharedQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = FreshConfig(dir_.path());
        config_.dailyGrantCap = 1000;
        server_ = std::make_unique<InProcessServer>(config_);
        api_ = std::make_unique<ApiClient>(server_->port());
        player_ = LoginNew(*api_, "verified-player");
    }
    // The running counter keeps the keys distinct across calls: w0, w1 and so on. A failed ASSERT
    // returns from this helper only, not from the test that called it.
    void ClaimWins(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(ClaimNewWin(*api_, player_, "w" + std::to_string(claimed_++)).status, 202);
    }
    verify::VerifierConfig VerifierSettings() {
        verify::VerifierConfig v;
        v.database = config_.database;
        v.threads = 2;
        v.leaseMs = 1500;
        v.pollMs = 10;
        // No --daily-cap: the server's 1000, from the database, or 50 of the 120 would be paid.
        return v;
    }
    // Opens the database anew on each call, so the two threads that poll at once share no
    // connection. The query must yield at least one row.
    long long Count(const std::string& sql) { return OpenDatabaseOf(config_)->Query(sql).at(0).Int(0); }
    // Runs a verifier until nothing is pending.
    void RunUntilDone(verify::Verifier& verifier, std::atomic<long long>& written) {
        std::atomic<bool> stop{false};
        std::thread t([&] { written += verifier.Run(stop); });
        // The count covers the whole queue, so with two verifiers both loops go on until neither
        // has work left.
        while (Count("SELECT COUNT(*) FROM claims WHERE state = 'pending'") > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = true;
        // The verifier's count is added only once Run returns, so the total is complete only after
        // this join.
        t.join();
    }

    // Declared first and so destroyed last, after the server whose data directory it holds.
    testsupport::TempDir dir_{"pentashot-verify"};
    server::ServerConfig config_;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<ApiClient> api_;
    Player player_;
    int claimed_ = 0;
};

TEST_F(SharedQueueTest, TwoVerifiersShareTheQueueAndEachClaimIsPaidOnce) {
    ClaimWins(120);
    verify::Verifier one(VerifierSettings(), AsClaimed), two(VerifierSettings(), AsClaimed);
    std::atomic<long long> first{0}, second{0};
    std::thread a([&] { RunUntilDone(one, first); });
    RunUntilDone(two, second);
    a.join();
    // A claim given a verdict by both verifiers would push the sum past 120; the next two checks
    // make sure that both took part.
    EXPECT_EQ(first + second, 120);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE kind = 'grant' AND reason = 'levelWin'"), 120);
    EXPECT_EQ(Count("SELECT pt FROM balances WHERE account_id = " + std::to_string(player_.account)), 120);
}

TEST_F(SharedQueueTest, AVerifierKilledMidReplayLeavesItsClaimToAnotherOnce) {
    ClaimWins(1);
    // Created before the fork so that both processes hold it: the child's byte tells the parent
    // that the replay has begun.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A verifier whose replay never ends: it holds its lease until it is killed.
        verify::VerifierConfig settings = VerifierSettings();
        settings.threads = 1;
        verify::Verifier stuck(settings, [&](const server::proof::PendingClaim& claim) {
            (void)!write(ready[1], "x", 1);
            std::this_thread::sleep_for(std::chrono::hours(1));
            return AsClaimed(claim);
        });
        std::atomic<bool> never{false};
        stuck.Run(never);
        // Leaves without running the destructors or remaining tests that the child copied from the
        // parent.
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);  // the child is inside the replay
    EXPECT_EQ(Count("SELECT attempts FROM claims"), 1);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE state = 'pending'"), 1);

    verify::Verifier other(VerifierSettings(), AsClaimed);
    std::atomic<long long> written{0};
    auto started = std::chrono::steady_clock::now();
    RunUntilDone(other, written);
    // The lease of 1500 ms began when the child took the claim, so part of it has passed before
    // the clock starts here; the bound is therefore lower than the full lease.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
        << "taken before the lease ran out";
    EXPECT_EQ(written, 1);
    // One attempt by the killed verifier and one by its successor.
    EXPECT_EQ(Count("SELECT attempts FROM claims"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE state = 'verified' AND points = 1"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE kind = 'grant' AND reason = 'levelWin'"), 1);
}

}  // namespace
}  // namespace servertest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!servertest::PostgresInstance::Available()) {
        std::printf("SKIPPED: the PostgreSQL 15 server binaries are not installed\n");
        return 77;
    }
    // Lives in main's frame, so it outlasts every test that uses the pointer.
    servertest::PostgresInstance postgres;
    servertest::instance = &postgres;
    return RUN_ALL_TESTS();
}
