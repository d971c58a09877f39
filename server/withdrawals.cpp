// Satoshi withdrawals. The debit and the pending record are one transaction; the payment happens after it
// commits, so a crash at any point leaves either a pending withdrawal (settled later by asking the payout
// provider) or nothing at all.
#include <cstdio>

#include "server/console/freezes.h"
#include "server/crypto.h"
#include "server/service.h"

namespace server {
namespace {

using nlohmann::json;

std::string Sats(long long n) {
    return std::to_string(n) + (n == 1 ? " sat" : " sats");
}

}  // namespace

HttpReply GameService::Withdraw(long long account, const std::string& key, const std::string& body) {
    std::string created;
    // However this request ends, the withdrawal it created is no longer being paid by it.
    struct Release {
        GameService& service;
        const std::string& id;
        ~Release() {
            if (id.empty()) return;
            std::lock_guard lock(service.inFlightMutex_);
            service.inFlight_.erase(id);
        }
    } release{*this, created};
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
    if (created == id) {
        PayoutResult result = payout_->Pay(id, stored.value("payee", 0LL), stored.value("amount", 0LL));
        try {
            HttpReply settled = Settle(id, result);
            if (!settled.body.empty()) return settled;
        } catch (const DatabaseError& e) {
            // The answer is not booked: the withdrawal shows as pending and is settled by asking again.
            std::fprintf(stderr, "pentashot-server: payment %s not booked: %s\n", id.c_str(), e.what());
        }
    } else {
        bool paying = false;
        {
            std::lock_guard lock(inFlightMutex_);
            paying = inFlight_.count(id) > 0;
        }
        // A retry of a withdrawal nobody is paying any more (its call timed out, or the server restarted
        // while the provider was away): ask, never send again.
        if (!paying) {
            bool pending = false;
            {
                std::lock_guard lock(dbMutex_);
                auto rows = db_->Query("SELECT status FROM withdrawals WHERE id = ?", {id});
                pending = !rows.empty() && rows[0].Text(0) == "pending";
            }
            if (pending) {
                HttpReply settled = Settle(id, payout_->Resolve(id));
                if (!settled.body.empty()) return settled;
            }
        }
    }
    std::lock_guard lock(dbMutex_);
    return WithdrawalReply(id, account);
}

HttpReply GameService::CreateWithdrawal(long long account, std::string& created) {
    // Several servers can share one PostgreSQL: the account's row is locked before its balance and
    // today's total are read. (SQLite's BEGIN IMMEDIATE already holds the only writer's lock.)
    if (db_->dialect() == Dialect::Postgres)
        db_->Exec("SELECT pt FROM balances WHERE account_id = ? FOR UPDATE", {account});
    Balances b = ReadBalances(account);
    auto refuse = [&](const std::string& message) {
        return HttpReply{
            403, WithBalances(json{{"type", "withdraw"}, {"success", false}, {"data", message}}, account)};
    };
    if (console::IsFrozen(*db_, account)) return refuse(console::kFrozenMessage);
    auto payee = LinkedPayoutAccount(account);
    if (!payee) return refuse("please login with ZEBEDEE");
    if (b.pt < 1) return refuse("NOT ENOUGH BALANCE!");
    long long room = config_.withdrawLimit - b.sr;
    if (room <= 0)
        return refuse("the daily limit of " + Sats(config_.withdrawLimit) +
                      " is reached; it resets at 00:00 UTC");
    long long amount = std::min(b.pt, room);
    std::string id = RandomHex(16);
    long long day = clock_.DayNumber(), now = clock_.NowSeconds();
    db_->Exec(
        "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
        " VALUES (?, 'withdraw', ?, 'withdraw', ?, ?, ?)",
        {account, amount, id, day, now});
    db_->Exec("UPDATE balances SET pt = pt - ?, version = version + 1 WHERE account_id = ?",
              {amount, account});
    db_->Exec(
        "INSERT INTO withdrawals (id, account_id, amount, status, message, day, created_at)"
        " VALUES (?, ?, ?, 'pending', ?, ?, ?)",
        {id, account, amount, "the payment of " + Sats(amount) + " is pending", day, now});
    created = id;
    {
        // Marked before the commit, so a retry arriving at once waits for this payment instead of asking.
        std::lock_guard lock(inFlightMutex_);
        inFlight_.insert(id);
    }
    return {200,
            json{{"type", "withdraw"}, {"withdrawalId", id}, {"amount", amount}, {"payee", *payee}}.dump()};
}

HttpReply GameService::Settle(const std::string& id, const PayoutResult& result) {
    if (result.outcome == PayoutResult::Outcome::Unknown) return {};  // stays pending; asked again later
    // Through the group commit, so settling many payments at once costs one synced commit; the reply is
    // made in the same transaction.
    Change settle = [&](AfterCommit&) {
        auto rows = db_->Query("SELECT account_id, amount, status, day FROM withdrawals WHERE id = ?", {id});
        if (rows.empty()) return HttpReply{};
        long long account = rows[0].Int(0), amount = rows[0].Int(1), now = clock_.NowSeconds();
        if (rows[0].Text(2) != "pending") return WithdrawalReply(id, account);
        if (result.outcome == PayoutResult::Outcome::Paid) {
            std::string message = "WITHDRAW SUCCESSFUL! " + Sats(amount) + " sent";
            db_->Exec("UPDATE withdrawals SET status = 'paid', message = ?, settled_at = ? WHERE id = ?",
                      {message, now, id});
            return WithdrawalReply(id, account, amount, "paid", message);
        }
        // The refund counts against the withdrawal's own day, so that day's total falls back.
        db_->Exec(
            "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
            " VALUES (?, 'refund', ?, 'withdraw', ?, ?, ?)",
            {account, amount, id, rows[0].Int(3), now});
        db_->Exec("UPDATE balances SET pt = pt + ?, version = version + 1 WHERE account_id = ?",
                  {amount, account});
        std::string message =
            "the payment failed (" + result.message + "); " + Sats(amount) + " returned to your balance";
        db_->Exec("UPDATE withdrawals SET status = 'failed', message = ?, settled_at = ? WHERE id = ?",
                  {message, now, id});
        return WithdrawalReply(id, account, amount, "failed", message);
    };
    ChangeJob job{0, "", "", &settle};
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
    std::vector<std::string> pending;
    {
        std::lock_guard lock(dbMutex_);
        for (const auto& row : db_->Query("SELECT id FROM withdrawals WHERE status = 'pending' ORDER BY id"))
            pending.push_back(row.Text(0));
    }
    for (const auto& id : pending) {
        {
            std::lock_guard lock(inFlightMutex_);
            if (inFlight_.count(id)) continue;
        }
        Settle(id, payout_->Resolve(id));
    }
}

}  // namespace server
