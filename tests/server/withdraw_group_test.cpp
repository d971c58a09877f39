// Withdrawals and payments written in groups: one request of a group that is refused or fails leaves the
// others alone, and a group that fails to commit answers every request in it as failed, with no debit
// and nothing sent. The game service is driven directly, over a database the test can steer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "faulty_database.h"
#include "server/game/service.h"
#include "server/payout/payout_store.h"
#include "support/temp_dir.h"
#include "withdraw_support.h"

namespace servertest {
namespace {

// Runs a real game service against an in-process payout provider, with a database wrapper between
// the service and SQLite that can hold a commit or make one fail.
class WithdrawGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::ServerConfig config;
        config.dataDir = dir_.path().string();
        config.payoutUrl = payout_.url();
        config.payoutKey = TestPayoutKey();
        config.payoutTimeoutMs = 5000;
        auto db = std::make_unique<FaultyDatabase>(
            server::OpenSqlite((dir_.path() / "pentashot-server.sqlite3").string()));
        // Taken before ownership moves into the service, so the pointer is good only while
        // `service_` lives.
        db_ = db.get();
        service_ =
            std::make_unique<server::GameService>(config, std::move(db), server::MakeMemoryRankIndex());
    }

    // Logs in a new device and gives it points and a payout link. Both are written through
    // connections of their own, not through `db_`, so they neither meet nor use up a fault set
    // there. With 0 points no ledger row is written.
    long long Funded(const std::string& device, long long points) {
        server::HttpReply r = service_->Login(json{{"device", device}}.dump());
        EXPECT_EQ(r.status, 200) << r.body;
        long long account = json::parse(r.body)["accountId"];
        Fund(dir_.path(), account, points);
        // The offset keeps the payout account different from the game's, so a mix-up of the two
        // would show when the books are compared.
        LinkInDatabase(dir_.path(), account, account + 1000);  // its payout login is done
        return account;
    }

    // Sends one withdrawal per (account, key) while the commit before them is held, so that they are
    // written together in the next group.
    std::map<long long, server::HttpReply> WithdrawTogether(
        const std::vector<std::pair<long long, std::string>>& requests) {
        // Order matters: the hold is set before the plug starts, and no withdrawal starts until
        // the plug's commit is the one being held. Otherwise a withdrawal could be caught in the
        // held commit, apart from the rest.
        db_->HoldNextCommit();
        // The plug is a plain write by the first account. Its reply is stored under the key
        // 'plug', which later counts of stored replies have to leave out.
        std::thread plug([&] { service_->CallFunction(requests[0].first, "startLevel", "plug", "{}"); });
        db_->WaitUntilHeld();
        std::map<long long, server::HttpReply> replies;
        std::mutex repliesMutex;
        std::vector<std::thread> threads;
        std::atomic<std::size_t> started{0};
        for (const auto& [account, key] : requests)
            threads.emplace_back([&, account = account, key = key] {
                ++started;
                server::HttpReply r = service_->CallFunction(account, "withdraw", key, "{}");
                // Only the map is locked. Holding the lock around the call would let one
                // withdrawal through at a time, and they would never meet in a group.
                std::lock_guard lock(repliesMutex);
                // Replies are filed by account, so each request needs an account of its own; a
                // second one would overwrite the first.
                replies[account] = r;
            });
        // From there they reach the queue in microseconds; the wait is for a busy machine.
        while (started < requests.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // `started` shows only that the threads run, not that their requests are queued, hence the
        // extra pause before the commit is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        db_->ReleaseCommit();
        plug.join();
        for (auto& t : threads)
            t.join();
        return replies;
    }

    // True if a single committed transaction read for all of these accounts, which is the evidence
    // that they were written as one group and not one after another.
    bool ReadTogether(const std::vector<long long>& accounts) {
        for (const auto& reads : db_->CommittedReads())
            if (std::all_of(accounts.begin(), accounts.end(), [&](long long a) { return reads.count(a); }))
                return true;
        return false;
    }

    // Uses a fresh connection, so it sees only what was committed. The SQL takes the account as
    // its one parameter and must give at least one row, since `at(0)` throws on none.
    long long Count(const std::string& sql, long long account) {
        auto db = server::OpenSqlite((dir_.path() / "pentashot-server.sqlite3").string());
        return db->Query(sql, {account}).at(0).Int(0);
    }

    // Members are destroyed in reverse order: the service goes first, while the provider and both
    // directories still exist.
    testsupport::TempDir dir_{"pentashot-server"}, payoutDir_{"pentashot-payout"};
    InProcessPayout payout_{payoutDir_.path()};
    FaultyDatabase* db_ = nullptr;
    std::unique_ptr<server::GameService> service_;
};

TEST_F(WithdrawGroupTest, ARefusedOrFailingRequestLeavesTheOthersOfItsGroupAlone) {
    long long paid = Funded("paid", 120), empty = Funded("empty", 0), broken = Funded("broken", 50),
              alsoPaid = Funded("also-paid", 300);
    // The fault is tied to one account, so the same INSERT works for the others in the group.
    db_->FailStatement({"INSERT INTO withdrawals", broken});
    auto replies = WithdrawTogether({{paid, "k1"}, {empty, "k2"}, {broken, "k3"}, {alsoPaid, "k4"}});
    // Stops the test if the requests were not grouped, as the checks below would then pass without
    // showing anything about groups.
    ASSERT_TRUE(ReadTogether({paid, empty, broken, alsoPaid})) << "the four were not written in one group";

    EXPECT_EQ(json::parse(replies[paid].body)["status"], "paid") << replies[paid].body;
    // One withdrawal takes at most 200, so 100 of the 300 points stay; the account with 120 is
    // paid in full.
    EXPECT_EQ(json::parse(replies[alsoPaid].body)["amount"], 200);
    EXPECT_EQ(json::parse(replies[alsoPaid].body)["status"], "paid");
    EXPECT_EQ(replies[empty].status, 403);
    EXPECT_EQ(json::parse(replies[empty].body)["data"], "NOT ENOUGH BALANCE!");
    // A failure gives 503, unlike the 403 of a refusal.
    EXPECT_EQ(replies[broken].status, 503) << replies[broken].body;
    EXPECT_EQ(json::parse(replies[broken].body)["success"], false);
    // The failed one left nothing behind: no debit, no record, no stored reply for its key.
    EXPECT_EQ(Count("SELECT pt FROM balances WHERE account_id = ?", broken), 50);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE account_id = ? AND kind = 'withdraw'", broken), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM withdrawals WHERE account_id = ?", broken), 0);
    // A stored reply would be replayed to the retry below, and the key could never be paid.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM idempotency WHERE account_id = ?", broken), 0);

    db_->Clear();  // its retry with the same key goes through
    server::HttpReply retry = service_->CallFunction(broken, "withdraw", "k3", "{}");
    EXPECT_EQ(json::parse(retry.body)["status"], "paid") << retry.body;
    PayoutTotals log = ReadPayoutLog(payout_.port());
    // 370 in all: the refused account adds nothing, and the failed one counts once, from its
    // retry.
    EXPECT_EQ(log.paid, 120 + 200 + 50);
    for (long long account : {paid, empty, broken, alsoPaid})
        ExpectBooksAgree(dir_.path(), account, log);
}

TEST_F(WithdrawGroupTest, AGroupThatFailsToCommitAnswersAllAsFailedAndDebitsNothing) {
    std::vector<long long> accounts = {Funded("a", 80), Funded("b", 150), Funded("c", 20)};
    // Can be set before the plug runs, because the plug inserts no withdrawal and so does not set
    // it off; the group's commit is the first to match.
    db_->FailCommitAfter("INSERT INTO withdrawals");
    auto replies = WithdrawTogether({{accounts[0], "a1"}, {accounts[1], "b1"}, {accounts[2], "c1"}});
    for (long long account : accounts) {
        SCOPED_TRACE(account);
        // One failed commit answered all three: they were one group.
        EXPECT_EQ(replies[account].status, 503) << replies[account].body;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM withdrawals WHERE account_id = ?", account), 0);
        // The first account also sent the plug, whose reply was committed before the group and
        // rightly stays.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM idempotency WHERE account_id = ? AND key <> 'plug'", account),
                  0);
    }
    EXPECT_EQ(Count("SELECT pt FROM balances WHERE account_id = ?", accounts[1]), 150);
    EXPECT_TRUE(ReadPayoutLog(payout_.port()).statusById.empty())
        << "a payment was sent for an unbooked debit";

    // The same keys again: each paid once.
    for (const auto& [account, key] :
         {std::pair{accounts[0], "a1"}, {accounts[1], "b1"}, {accounts[2], "c1"}})
        EXPECT_EQ(json::parse(service_->CallFunction(account, "withdraw", key, "{}").body)["status"], "paid");
    // The retries needed no `Clear`: the fault was spent on the one failed commit. A total of 250
    // means that no key was paid twice.
    PayoutTotals log = ReadPayoutLog(payout_.port());
    EXPECT_EQ(log.paid, 80 + 150 + 20);
    for (long long account : accounts)
        ExpectBooksAgree(dir_.path(), account, log);
}

TEST_F(WithdrawGroupTest, ASettlementGroupThatFailsToCommitLeavesThePaymentPendingUntilAsked) {
    long long account = Funded("settle", 90);
    // Matches the write that records the provider's answer, not the debit, so the money is sent
    // but the server fails to book it.
    db_->FailCommitAfter("UPDATE withdrawals SET status = ?");
    server::HttpReply first = service_->CallFunction(account, "withdraw", "s1", "{}");
    EXPECT_EQ(json::parse(first.body)["status"], "pending") << first.body;
    EXPECT_EQ(Count("SELECT pt FROM balances WHERE account_id = ?", account), 0);  // the debit stands
    // The same key settles the existing withdrawal instead of sending another, which is why the
    // provider's total below is 90 and not 180.
    server::HttpReply retry = service_->CallFunction(account, "withdraw", "s1", "{}");
    EXPECT_EQ(json::parse(retry.body)["status"], "paid") << retry.body;
    PayoutTotals log = ReadPayoutLog(payout_.port());
    EXPECT_EQ(log.paid, 90);
    ExpectBooksAgree(dir_.path(), account, log);
}

// The provider's own log, written in groups.
class PayoutStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string path = (dir_.path() / "payout.sqlite3").string();
        // Only the writing connection can be held or made to fail; the store's second connection
        // to the same file is plain SQLite.
        auto writer = std::make_unique<FaultyDatabase>(server::OpenSqlite(path));
        writer_ = writer.get();
        store_ = std::make_unique<server::PayoutStore>(std::move(writer), server::OpenSqlite(path));
    }
    // Inserts the rows from threads of their own while the commit before them is held.
    std::vector<std::string> InsertTogether(const std::vector<server::PaymentRow>& rows, bool failGroup) {
        writer_->HoldNextCommit();
        // The plug's id is built from the first row's, so two calls in one test use different
        // ones, 'plug-p1' and 'plug-p3'.
        std::thread plug([&] { store_->InsertOnce({"plug-" + rows[0].id, 1, 1, "paid", "paid"}); });
        writer_->WaitUntilHeld();
        // Set only once the plug is held, because the plug inserts into payments too and would
        // otherwise take the failure meant for the group.
        if (failGroup) writer_->FailCommitAfter("INSERT INTO payments");
        // Sized beforehand so that each thread writes its own element, which needs no lock.
        std::vector<std::string> outcomes(rows.size());
        std::vector<std::thread> threads;
        std::atomic<std::size_t> started{0};
        for (std::size_t i = 0; i < rows.size(); ++i)
            threads.emplace_back([&, i] {
                ++started;
                // An exception leaving a thread's function would end the whole process, so a
                // failed commit is turned into an outcome the test can compare.
                try {
                    outcomes[i] = store_->InsertOnce(rows[i])["status"];
                } catch (const server::DatabaseError&) {
                    outcomes[i] = "error";
                }
            });
        while (started < rows.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writer_->ReleaseCommit();
        plug.join();
        for (auto& t : threads)
            t.join();
        return outcomes;
    }

    testsupport::TempDir dir_{"pentashot-payout"};
    FaultyDatabase* writer_ = nullptr;
    std::unique_ptr<server::PayoutStore> store_;
};

TEST_F(PayoutStoreTest, OneIdTwiceInAGroupKeepsTheFirstAndAFailedCommitStoresNone) {
    auto outcomes = InsertTogether(
        {{"p1", 7, 10, "paid", "paid"}, {"p2", 8, 20, "paid", "paid"}, {"p2", 8, 20, "void", "x"}}, false);
    // The second p2 reads whichever came first in the group; both see the same row.
    EXPECT_EQ(outcomes[0], "paid");
    // Which p2 comes first is up to the threads, so both may say 'paid' or both 'void', but never
    // one of each.
    EXPECT_EQ(outcomes[1], outcomes[2]);
    EXPECT_EQ(store_->Find("p2")["status"], outcomes[1]);

    outcomes = InsertTogether({{"p3", 7, 5, "paid", "paid"}, {"p4", 9, 6, "paid", "paid"}}, true);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"error", "error"}));
    // An id with no row is reported as 'unknown', so this shows that the failed group stored
    // nothing.
    EXPECT_EQ(store_->Find("p3")["status"], "unknown");
    EXPECT_EQ(store_->Find("p4")["status"], "unknown");
    // The failed commit left the earlier group's row as it was.
    EXPECT_EQ(store_->Find("p1")["amount"], 10);
    // The id is still free after the failure, so the same row can be inserted again.
    EXPECT_EQ(store_->InsertOnce({"p3", 7, 5, "paid", "paid"})["status"], "paid");
}

}  // namespace
}  // namespace servertest
