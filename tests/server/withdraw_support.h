// Helpers of the withdrawal tests: points put straight into the ledger (the grant route pays one point a
// run), the payout provider's own log, and the money checks every case ends with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "server/db/database.h"
#include "server_harness.h"

namespace servertest {

inline void Fund(server::Database& db, long long account, long long amount) {
    if (amount <= 0) return;
    server::InTransaction(db, [&] {
        db.Exec(
            "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
            " VALUES (?, 'grant', ?, 'fixture', '', 0, 0)",
            {account, amount});
        db.Exec("UPDATE balances SET pt = pt + ?, version = version + 1 WHERE account_id = ?",
                {amount, account});
    });
}

inline void Fund(const std::filesystem::path& dataDir, long long account, long long amount) {
    Fund(*server::OpenSqlite((dataDir / "pentashot-server.sqlite3").string()), account, amount);
}

// A payout link written straight into the server's database, for tests of the game's side that do not
// play the browser login.
inline void LinkInDatabase(server::Database& db, long long account, long long payoutAccount,
                           const std::string& handle = "fixture",
                           const std::string& email = "fixture@payout.test") {
    db.Exec(
        "INSERT INTO payout_links (account_id, payout_account, handle, email, linked_at)"
        " VALUES (?, ?, ?, ?, 0)",
        {account, payoutAccount, handle, email});
}

inline void LinkInDatabase(const std::filesystem::path& dataDir, long long account, long long payoutAccount,
                           const std::string& handle = "fixture",
                           const std::string& email = "fixture@payout.test") {
    LinkInDatabase(*server::OpenSqlite((dataDir / "pentashot-server.sqlite3").string()), account,
                   payoutAccount, handle, email);
}

struct PayoutTotals {
    std::map<std::string, std::string> statusById;
    long long paid = 0;
    std::map<long long, long long> paidByAccount;
};

inline PayoutTotals ReadPayoutLog(int payoutPort) {
    ApiClient payout = PayoutApi(payoutPort);
    Response r = payout.Get("/v1/payments");
    EXPECT_EQ(r.status, 200) << r.body;
    PayoutTotals totals;
    json body = r.Json();
    for (const auto& p : body["payments"]) {
        std::string id = p["id"];
        EXPECT_EQ(totals.statusById.count(id), 0u) << "two payments for " << id;
        totals.statusById[id] = p["status"];
        if (p["status"] == "paid") {
            totals.paid += p["amount"].get<long long>();
            totals.paidByAccount[p["account"].get<long long>()] += p["amount"].get<long long>();
        }
    }
    return totals;
}

// The server's books against the provider's: every paid withdrawal was paid once, nothing else was
// paid, the ledger sums to the balance and no withdrawal is left unsettled.
inline void ExpectBooksAgree(server::Database& database, long long account, const PayoutTotals& payout) {
    server::Database* db = &database;
    long long ledgerSum =
        db->Query(
              "SELECT COALESCE(SUM(CASE kind WHEN 'withdraw' THEN -amount ELSE amount END), 0) FROM ledger"
              " WHERE account_id = ?",
              {account})
            .at(0)
            .Int(0);
    long long balance = db->Query("SELECT pt FROM balances WHERE account_id = ?", {account}).at(0).Int(0);
    EXPECT_EQ(ledgerSum, balance);
    EXPECT_GE(balance, 0);
    long long paidHere = 0;
    for (const auto& row :
         db->Query("SELECT id, amount, status FROM withdrawals WHERE account_id = ?", {account})) {
        std::string id = row.Text(0), status = row.Text(2);
        auto there = payout.statusById.find(id);
        if (status == "paid") {
            paidHere += row.Int(1);
            ASSERT_NE(there, payout.statusById.end()) << id;
            EXPECT_EQ(there->second, "paid") << id;
        } else if (status == "failed") {
            EXPECT_TRUE(there == payout.statusById.end() || there->second != "paid")
                << id << " paid and refunded";
            EXPECT_EQ(
                db->Query("SELECT COUNT(*) FROM ledger WHERE kind = 'refund' AND ref = ?", {id}).at(0).Int(0),
                1)
                << id;
        } else {
            ADD_FAILURE() << id << " is still " << status;
        }
    }
    // The provider knows the linked payout account, not the game's.
    auto payee = db->Query("SELECT payout_account FROM payout_links WHERE account_id = ?", {account});
    ASSERT_EQ(payee.size(), 1u) << "account " << account << " has no payout link";
    auto there = payout.paidByAccount.find(payee[0].Int(0));
    EXPECT_EQ(paidHere, there == payout.paidByAccount.end() ? 0 : there->second);
}

inline void ExpectBooksAgree(const std::filesystem::path& dataDir, long long account,
                             const PayoutTotals& payout) {
    ExpectBooksAgree(*server::OpenSqlite((dataDir / "pentashot-server.sqlite3").string()), account, payout);
}

}  // namespace servertest
