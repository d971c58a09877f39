// Satoshi withdrawals. The debit and the pending record are one transaction; the payment happens after it
// commits, so a crash at any point leaves either a pending withdrawal (settled later by asking the payout
// provider) or nothing at all.
#include <cstdio>

#include "server/common/crypto.h"
#include "server/game/console/freezes.h"
#include "server/game/service.h"

namespace server {
namespace {

using nlohmann::json;

std::string Sats(long long n) {
    return std::to_string(n) + (n == 1 ? " sat" : " sats");
}

}  // namespace

HttpReply GameService::Withdraw(long long account, const std::string& key, const std::string& body) {
    std::string created;
    HttpReply first;
    try {
        first = Idempotent(account, key, "function withdraw", body,
                           [&](AfterCommit&) { return CreateWithdrawal(account, created); });
    } catch (const DatabaseError& e) {
        // The group this request was written with did not commit: no debit, no record, nothing sent. A
        // retry with the same key starts afresh.
        std::fprintf(stderr, "pentashot-server: withdrawal not booked: %s\n", e.what());
        return {503, json{{"type", "withdraw"},
                          {"success", false},
                          {"data", "the withdrawal could not be booked; nothing was paid, please try again"}}
                         .dump()};
    }
    json stored = json::parse(first.body, nullptr, false);
    if (!stored.is_object() || !stored.contains("withdrawalId") || !stored["withdrawalId"].is_string())
        return first;  // refused: the refusal stands for this key
    std::string id = stored["withdrawalId"];
    // The request that created the withdrawal holds its lease and pays it. A retry (here or on another
    // server) asks the provider only once nobody holds it: the first call timed out, or its server died.
    bool leased = created == id || TakeLease(id);
    if (leased) {
        PayoutResult result = created == id
                                  ? payout_->Pay(id, stored.value("payee", 0LL), stored.value("amount", 0LL))
                                  : payout_->Resolve(id);
        if (HttpReply settled = SettleAndRelease(id, account, result); !settled.body.empty()) return settled;
    }
    std::lock_guard lock(dbMutex_);
    return WithdrawalReply(id, account);
}

HttpReply GameService::SettleAndRelease(const std::string& id, long long account,
                                        const PayoutResult& result) {
    try {
        HttpReply settled = Settle(id, account, result);
        if (!settled.body.empty()) return settled;
    } catch (const DatabaseError& e) {
        // The answer is not booked: the withdrawal shows as pending and is settled by asking again.
        std::fprintf(stderr, "pentashot-server: payment %s not booked: %s\n", id.c_str(), e.what());
    }
    // No answer booked and no call under way: the next retry or settler round may ask at once.
    try {
        std::lock_guard lock(dbMutex_);
        db_->Exec("UPDATE withdrawals SET lease_until = 0 WHERE id = ? AND status = 'pending'", {id});
    } catch (const DatabaseError&) {
        // The lease runs out by itself.
    }
    return {};
}

long long GameService::LeaseEnd() const {
    // Longer than one payout call, with room to book its answer.
    return NowMs() + config_.payoutTimeoutMs + 2000;
}

bool GameService::TakeLease(const std::string& id) {
    long long now = NowMs();
    std::lock_guard lock(dbMutex_);
    return !db_->Query(
                   "UPDATE withdrawals SET lease_until = ? WHERE id = ? AND status = 'pending'"
                   " AND lease_until <= ? RETURNING id",
                   {LeaseEnd(), id, now})
                .empty();
}

HttpReply GameService::CreateWithdrawal(long long account, std::string& created) {
    // The account's row is locked (ApplyChange), and its payout account's day, before its balance and
    // today's total are read.
    auto payee = LinkedPayoutAccount(account);
    if (payee) LockPayee(*payee);
    Balances b = ReadBalances(account);
    auto refuse = [&](const std::string& message) {
        return HttpReply{
            403, WithBalances(json{{"type", "withdraw"}, {"success", false}, {"data", message}}, account)};
    };
    if (console::IsFrozen(*db_, account)) return refuse(console::kFrozenMessage);
    if (!payee) return refuse("please login with ZEBEDEE");
    if (b.pt < 1) return refuse("NOT ENOUGH BALANCE!");
    long long room = config_.withdrawLimit - b.sr;
    long long day = clock_.DayNumber(), now = clock_.NowSeconds();
    if (room <= 0) {
        long long pending = db_->Query(
                                   "SELECT COALESCE(SUM(amount), 0) FROM withdrawals WHERE payout_account = ?"
                                   " AND day = ? AND status = 'pending'",
                                   {*payee, day})
                                .at(0)
                                .Int(0);
        // Sats in payments not yet answered are not spent yet: if those fail, they come back today.
        if (pending > 0)
            return refuse(Sats(pending) +
                          " of today's limit are in payments still pending; try again once "
                          "they are answered");
        return refuse("the daily limit of " + Sats(config_.withdrawLimit) +
                      " is reached; it resets at 00:00 UTC");
    }
    long long amount = std::min(b.pt, room);
    std::string id = RandomHex(16);
    db_->Exec(
        "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
        " VALUES (?, 'withdraw', ?, 'withdraw', ?, ?, ?)",
        {account, amount, id, day, now});
    db_->Exec("UPDATE balances SET pt = pt - ?, version = version + 1 WHERE account_id = ?",
              {amount, account});
    // Leased to this request from the start, so no retry or settler asks about it while it is paid.
    db_->Exec(
        "INSERT INTO withdrawals (id, account_id, amount, status, message, day, created_at, lease_until,"
        " payout_account) VALUES (?, ?, ?, 'pending', ?, ?, ?, ?, ?)",
        {id, account, amount, "the payment of " + Sats(amount) + " is pending", day, now, LeaseEnd(),
         *payee});
    created = id;
    return {200,
            json{{"type", "withdraw"}, {"withdrawalId", id}, {"amount", amount}, {"payee", *payee}}.dump()};
}

HttpReply GameService::Settle(const std::string& id, long long account, const PayoutResult& result) {
    if (result.outcome == PayoutResult::Outcome::Unknown) return {};  // stays pending; asked again later
    // Through the group commit, so settling many payments at once costs one synced commit; the reply is
    // made in the same transaction. The status changes only from pending, in one statement: whoever
    // settles first books the answer, and everyone else reads it.
    Change settle = [&](AfterCommit&) {
        bool paid = result.outcome == PayoutResult::Outcome::Paid;
        long long now = clock_.NowSeconds();
        auto rows = db_->Query(
            "UPDATE withdrawals SET status = ?, settled_at = ? WHERE id = ? AND status = 'pending'"
            " RETURNING account_id, amount, day",
            {std::string(paid ? "paid" : "failed"), now, id});
        if (rows.empty()) {
            if (db_->Query("SELECT 1 FROM withdrawals WHERE id = ?", {id}).empty()) return HttpReply{};
            return WithdrawalReply(id, account);
        }
        long long amount = rows[0].Int(1);
        std::string message = "WITHDRAW SUCCESSFUL! " + Sats(amount) + " sent";
        if (!paid) {
            // The refund counts against the withdrawal's own day, so that day's total falls back.
            db_->Exec(
                "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
                " VALUES (?, 'refund', ?, 'withdraw', ?, ?, ?)",
                {account, amount, id, rows[0].Int(2), now});
            db_->Exec("UPDATE balances SET pt = pt + ?, version = version + 1 WHERE account_id = ?",
                      {amount, account});
            message =
                "the payment failed (" + result.message + "); " + Sats(amount) + " returned to your balance";
        }
        db_->Exec("UPDATE withdrawals SET message = ? WHERE id = ?", {message, id});
        return WithdrawalReply(id, account, amount, paid ? "paid" : "failed", message);
    };
    ChangeJob job{account, "", "", &settle};
    return Enqueue(job);
}

HttpReply GameService::WithdrawalReply(const std::string& id, long long account) {
    auto rows = db_->Query("SELECT amount, status, message FROM withdrawals WHERE id = ?", {id});
    return WithdrawalReply(id, account, rows.at(0).Int(0), rows[0].Text(1), rows[0].Text(2));
}

HttpReply GameService::WithdrawalReply(const std::string& id, long long account, long long amount,
                                       const std::string& status, const std::string& message) {
    json reply = {{"type", "withdraw"}, {"withdrawalId", id},          {"amount", amount},
                  {"status", status},   {"success", status == "paid"}, {"data", message}};
    return {200, WithBalances(std::move(reply), account)};
}

void GameService::SettlePending() {
    // A few at a time, leased first, so several servers share the work and a slow provider holds one
    // lease per call only.
    constexpr long long kPerRound = 20;
    std::vector<std::pair<std::string, long long>> due;
    {
        long long now = NowMs();
        std::lock_guard lock(dbMutex_);
        for (const auto& row :
             db_->Query("UPDATE withdrawals SET lease_until = ? WHERE status = 'pending' AND lease_until <= "
                        "? AND id IN"
                        " (SELECT id FROM withdrawals WHERE status = 'pending' AND lease_until <= ?"
                        " ORDER BY created_at LIMIT ?) RETURNING id, account_id",
                        {LeaseEnd(), now, now, kPerRound}))
            due.emplace_back(row.Text(0), row.Int(1));
    }
    for (const auto& [id, account] : due)
        SettleAndRelease(id, account, payout_->Resolve(id));
}

}  // namespace server
