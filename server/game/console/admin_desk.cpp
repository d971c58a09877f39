/*
 * Answers the operators' questions straight from the game service's database and carries out their
 * actions. The reads hold dbMutex_ for the whole answer. Freeze, Unfreeze and RemoveScore go
 * through Act, which hands the change and its audit row to the service as one job and takes no
 * lock here. Settling and retrying a withdrawal instead read its row under the lock, let the lock
 * go, call the service and then write their audit row as a job of its own through Record.
 */
#include "server/game/console/admin_desk.h"

#include <charconv>

#include "server/game/console/freezes.h"

namespace server::console {
namespace {

using nlohmann::json;

// Takes the text as an id only if all of it is a positive number: "42" gives 42, while "42a", "0",
// "-3", an empty string and a number too large for long long give nothing.
std::optional<long long> AsId(const std::string& text) {
    long long id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

// A LIKE pattern that matches `text` literally as a prefix.
std::string PrefixPattern(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, since it is the escape character the queries name. "a_b"
        // becomes "a\_b%", which matches "a_b1" but not "axb1".
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// Keeps SQL NULL as JSON null, so that a missing name or settling time can be told from an empty
// text or 0.
json Nullable(const SqlRow& row, std::size_t i, bool number) {
    if (row.IsNull(i)) return nullptr;
    return number ? json(row.Int(i)) : json(row.Text(i));
}

}  // namespace

json AdminDesk::Find(const std::string& query) {
    json found = json::array();
    // An empty query would become the pattern "%" and match every account, so it finds nothing
    // instead.
    if (query.empty() || query.size() > 128) return found;
    std::lock_guard lock(service_.dbMutex_);
    auto& db = *service_.db_;
    std::vector<SqlRow> rows;
    std::string pattern = PrefixPattern(query);
    // One query serves all three kinds of match: "42" finds account 42 and also labels and names
    // starting with "42". Text that is no id is bound as -1, which AsId never returns. The left
    // join and COALESCE keep accounts without a balance row in the list, with balance 0.
    rows = db.Query(
        "SELECT a.id, a.device, a.display_name, COALESCE(b.pt, 0), "
        " (SELECT COUNT(*) FROM account_freezes f WHERE f.account_id = a.id) FROM accounts a"
        " LEFT JOIN balances b ON b.account_id = a.id"
        " WHERE a.id = ? OR a.device LIKE ? ESCAPE '\\' OR a.display_name LIKE ? ESCAPE '\\'"
        " ORDER BY a.id LIMIT 50",
        {AsId(query).value_or(-1), pattern, pattern});
    for (const auto& row : rows)
        found.push_back({{"id", row.Int(0)},
                         {"device", row.Text(1)},
                         {"name", Nullable(row, 2, false)},
                         {"balance", row.Int(3)},
                         {"frozen", row.Int(4) > 0}});
    return found;
}

// Collects everything under one hold of dbMutex_, so nothing else that takes the mutex can change
// the account between two of the queries. Sections with no row come out as null and lists as empty
// arrays; only an unknown account gives no answer at all.
std::optional<json> AdminDesk::Account(long long account) {
    std::lock_guard lock(service_.dbMutex_);
    auto& db = *service_.db_;
    auto rows = db.Query("SELECT id, device, display_name, created_at FROM accounts WHERE id = ?", {account});
    if (rows.empty()) return std::nullopt;
    json out = {{"id", rows[0].Int(0)},
                {"device", rows[0].Text(1)},
                {"name", Nullable(rows[0], 2, false)},
                {"createdAt", rows[0].Int(3)}};
    // Called with dbMutex_ already held by this method.
    GameService::Balances b = service_.ReadBalances(account);
    out["balance"] = b.pt;
    out["withdrawnToday"] = b.sr;
    out["version"] = b.version;
    auto freeze = db.Query("SELECT reason, frozen_at FROM account_freezes WHERE account_id = ?", {account});
    out["frozen"] =
        freeze.empty() ? json(nullptr) : json{{"reason", freeze[0].Text(0)}, {"at", freeze[0].Int(1)}};
    auto score =
        db.Query("SELECT value FROM scores WHERE account_id = ? AND statistic = ?", {account, kStatistic});
    out["score"] = score.empty() ? json(nullptr) : json(score[0].Int(0));
    out["ledger"] = json::array();
    for (const auto& r : db.Query("SELECT id, kind, amount, reason, ref, day, created_at FROM ledger"
                                  " WHERE account_id = ? ORDER BY id DESC LIMIT 100",
                                  {account}))
        out["ledger"].push_back({{"id", r.Int(0)},
                                 {"kind", r.Text(1)},
                                 {"amount", r.Int(2)},
                                 {"reason", r.Text(3)},
                                 {"ref", r.Text(4)},
                                 {"day", r.Int(5)},
                                 {"at", r.Int(6)}});
    out["runs"] = json::array();
    // A run has no paid flag of its own here: it counts as paid when the ledger holds a grant
    // whose ref is the run's id.
    for (const auto& r :
         db.Query("SELECT r.id, r.issued_at, (SELECT COUNT(*) FROM ledger l WHERE l.kind = 'grant'"
                  " AND l.ref = r.id) FROM runs r WHERE r.account_id = ?"
                  " ORDER BY r.issued_at DESC LIMIT 50",
                  {account}))
        out["runs"].push_back({{"id", r.Text(0)}, {"issuedAt", r.Int(1)}, {"paid", r.Int(2) > 0}});
    out["withdrawals"] = json::array();
    for (const auto& r :
         db.Query("SELECT id, amount, status, message, day, created_at, settled_at FROM withdrawals"
                  " WHERE account_id = ? ORDER BY created_at DESC, id LIMIT 100",
                  {account}))
        out["withdrawals"].push_back({{"id", r.Text(0)},
                                      {"amount", r.Int(1)},
                                      {"status", r.Text(2)},
                                      {"message", r.Text(3)},
                                      {"day", r.Int(4)},
                                      {"createdAt", r.Int(5)},
                                      {"settledAt", Nullable(r, 6, true)}});
    auto link = db.Query(
        "SELECT payout_account, handle, email, linked_at FROM payout_links WHERE account_id = ?", {account});
    out["payoutLink"] = link.empty() ? json(nullptr)
                                     : json{{"payoutAccount", link[0].Int(0)},
                                            {"handle", link[0].Text(1)},
                                            {"email", link[0].Text(2)},
                                            {"linkedAt", link[0].Int(3)}};
    return out;
}

// Grants and withdrawals are counted for the service clock's current day, but the oldest pending
// withdrawal and the frozen accounts are taken over all days, so one stuck since yesterday still
// shows.
json AdminDesk::Totals() {
    std::lock_guard lock(service_.dbMutex_);
    auto& db = *service_.db_;
    long long day = service_.clock_.DayNumber();
    // An aggregate without GROUP BY returns one row even when nothing matches, so grants[0]
    // exists; SUM would then be NULL, which COALESCE turns into 0.
    auto grants = db.Query(
        "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'grant' AND day = ?", {day});
    json out = {{"day", day}, {"grants", {{"count", grants[0].Int(0)}, {"points", grants[0].Int(1)}}}};
    // GROUP BY returns no row for a state without withdrawals, so all three start at zero. With
    // only two paid withdrawals of 50 and 70 today, paid becomes count 2 and amount 120, and
    // pending and failed keep their zeros, which the console's script reads without checking.
    json byState = {{"pending", {{"count", 0}, {"amount", 0}}},
                    {"paid", {{"count", 0}, {"amount", 0}}},
                    {"failed", {{"count", 0}, {"amount", 0}}}};
    for (const auto& r : db.Query(
             "SELECT status, COUNT(*), SUM(amount) FROM withdrawals WHERE day = ? GROUP BY status", {day}))
        byState[r.Text(0)] = {{"count", r.Int(1)}, {"amount", r.Int(2)}};
    out["withdrawals"] = byState;
    auto oldest = db.Query(
        "SELECT id, account_id, amount, created_at FROM withdrawals WHERE status = 'pending'"
        " ORDER BY created_at, id LIMIT 1");
    out["oldestPending"] = oldest.empty()
                               ? json(nullptr)
                               : json{{"id", oldest[0].Text(0)},
                                      {"account", oldest[0].Int(1)},
                                      {"amount", oldest[0].Int(2)},
                                      {"createdAt", oldest[0].Int(3)},
                                      {"ageSeconds", service_.clock_.NowSeconds() - oldest[0].Int(3)}};
    out["frozenAccounts"] = db.Query("SELECT COUNT(*) FROM account_freezes")[0].Int(0);
    return out;
}

json AdminDesk::AuditLog(long long limit) {
    std::lock_guard lock(service_.dbMutex_);
    json out = json::array();
    for (const auto& r : service_.db_->Query("SELECT id, at, remote, action, target, outcome, detail FROM "
                                             "admin_audit ORDER BY id DESC LIMIT ?",
                                             {limit}))
        out.push_back({{"id", r.Int(0)},
                       {"at", r.Int(1)},
                       {"remote", r.Text(2)},
                       {"action", r.Text(3)},
                       {"target", r.Text(4)},
                       {"outcome", r.Text(5)},
                       {"detail", r.Text(6)}});
    return out;
}

// Writes the row without locking or committing, so it has to be called from within a queued
// change, as Act and Record do.
void AdminDesk::InsertAudit(const Operator& who, const std::string& action, const std::string& target,
                            const std::string& outcome, const std::string& detail) {
    // The address and session tag share one column, split by a space; without a session the
    // address stands alone, with no trailing space.
    service_.db_->Exec(
        "INSERT INTO admin_audit (at, remote, action, target, outcome, detail) VALUES (?, ?, ?, ?, ?, ?)",
        {service_.clock_.NowSeconds(), who.remote + (who.session.empty() ? "" : " " + who.session), action,
         target, outcome, detail});
}

bool AdminDesk::Exists(long long account) {
    return !service_.db_->Query("SELECT 1 FROM accounts WHERE id = ?", {account}).empty();
}

// Runs the change and its audit row in one queued job. A refusal is a normal return with a status
// other than 200, so it leaves an audit row as well. The change must return a JSON object as body,
// because value() throws on anything else, null included.
ActionResult AdminDesk::Act(const Operator& who, const std::string& action, const std::string& target,
                            const std::function<ActionResult(GameService::AfterCommit&)>& change) {
    ActionResult result;
    GameService::Change run = [&](GameService::AfterCommit& after) {
        result = change(after);
        InsertAudit(who, action, target, result.status == 200 ? "done" : "refused",
                    result.body.value("message", ""));
        return HttpReply{};
    };
    // The job points at run, and run refers to this call's locals, so this relies on Enqueue
    // coming back only when the job has finished. That is also when result holds the change's
    // answer.
    GameService::ChangeJob job{0, "", "", &run};
    service_.Enqueue(job);
    return result;
}

// Queues a job that consists of the audit row alone. Callers here let go of dbMutex_ before
// calling it.
void AdminDesk::Record(const Operator& who, const std::string& action, const std::string& target,
                       const std::string& outcome, const std::string& detail) {
    GameService::Change run = [&](GameService::AfterCommit&) {
        InsertAudit(who, action, target, outcome, detail);
        return HttpReply{};
    };
    GameService::ChangeJob job{0, "", "", &run};
    service_.Enqueue(job);
}

// Both checks are made inside the job, next to the insert they guard, not before it is queued. The
// reason is stored with the freeze and repeated in the message, which Act copies to the audit
// detail.
ActionResult AdminDesk::Freeze(long long account, const std::string& reason, const Operator& who) {
    return Act(who, "freeze", "account " + std::to_string(account), [&](GameService::AfterCommit&) {
        if (!Exists(account)) return ActionResult{404, {{"message", "no such account"}}};
        if (IsFrozen(*service_.db_, account)) return ActionResult{409, {{"message", "already frozen"}}};
        service_.db_->Exec("INSERT INTO account_freezes (account_id, reason, frozen_at) VALUES (?, ?, ?)",
                           {account, reason, service_.clock_.NowSeconds()});
        return ActionResult{200, {{"message", "frozen: " + reason}}};
    });
}

// The mirror of Freeze: deleting the row is what lifts the freeze, and its reason then remains
// only in the audit log. An account that is not frozen gets 409 instead of a silent success.
ActionResult AdminDesk::Unfreeze(long long account, const Operator& who) {
    return Act(who, "unfreeze", "account " + std::to_string(account), [&](GameService::AfterCommit&) {
        if (!Exists(account)) return ActionResult{404, {{"message", "no such account"}}};
        if (!IsFrozen(*service_.db_, account)) return ActionResult{409, {{"message", "not frozen"}}};
        service_.db_->Exec("DELETE FROM account_freezes WHERE account_id = ?", {account});
        return ActionResult{200, {{"message", "unfrozen"}}};
    });
}

ActionResult AdminDesk::RemoveScore(long long account, const Operator& who) {
    return Act(
        who, "remove-score", "account " + std::to_string(account), [&](GameService::AfterCommit& after) {
            // Read before the delete because the reply and the audit row name the old value: a
            // score of 500 gives "removed the score 500". An unknown account has no score either
            // and gets the same 404.
            auto rows = service_.db_->Query("SELECT value FROM scores WHERE account_id = ? AND statistic = ?",
                                            {account, kStatistic});
            if (rows.empty()) return ActionResult{404, {{"message", "no score on the leaderboard"}}};
            service_.db_->Exec("DELETE FROM scores WHERE account_id = ? AND statistic = ?",
                               {account, kStatistic});
            // The board follows once the deletion is committed (the service runs this under the index's
            // lock).
            after.push_back([this, account] { service_.index_->Remove(account); });
            return ActionResult{200, {{"message", "removed the score " + std::to_string(rows[0].Int(0))}}};
        });
}

// Checks the state under the lock, then pays through the service's own Withdraw, which gets the
// account, a key made from the old id and an empty JSON object. The old withdrawal's row is not
// changed here, and its amount is not passed on.
ActionResult AdminDesk::RetryWithdrawal(const std::string& id, const Operator& who) {
    const std::string target = "withdrawal " + id;
    // Stays empty when there is no such withdrawal, which later selects 404 over 409.
    std::optional<long long> account;
    std::string status;
    {
        std::lock_guard lock(service_.dbMutex_);
        auto rows = service_.db_->Query("SELECT account_id, status FROM withdrawals WHERE id = ?", {id});
        if (!rows.empty()) account = rows[0].Int(0), status = rows[0].Text(1);
    }
    // An empty refusal means go on. A paid withdrawal, for example, is refused with "only a failed
    // withdrawal can be retried; this one is paid".
    std::string refusal = !account ? "no such withdrawal"
                          : status != "failed"
                              ? "only a failed withdrawal can be retried; this one is " + status
                              : "";
    if (!refusal.empty()) {
        Record(who, "retry", target, "refused", refusal);
        return ActionResult{account ? 409 : 404, {{"message", refusal}}};
    }
    // The idempotency key ties the new payment to the failed one: a second retry answers the first's reply.
    HttpReply reply = service_.Withdraw(*account, "console-retry-" + id, "{}");
    // Parsing with exceptions off yields a discarded value for a body that is not JSON. The
    // is_object tests then leave the texts empty, where value() would throw.
    json body = json::parse(reply.body, nullptr, false);
    std::string message = body.is_object() ? body.value("data", "") : "";
    std::string newId = body.is_object() ? body.value("withdrawalId", "") : "";
    // Withdraw has finished by now, so this row is a separate job. Its detail names the new
    // withdrawal, "as NEWID: message", which links the two ids in the audit log.
    Record(who, "retry", target, reply.status == 200 ? "done" : "refused",
           (newId.empty() ? "" : "as " + newId + ": ") + message);
    // Any failure of Withdraw is reported as 409, whatever its own status was.
    return ActionResult{reply.status == 200 ? 200 : 409, {{"message", message}, {"withdrawalId", newId}}};
}

// Looks the withdrawal up, takes its lease, asks the provider and books the answer. The order
// matters: the provider is asked only under the lease, and from there both ways out go through
// SettleAndRelease, so the lease is given back whatever the answer.
ActionResult AdminDesk::SettleWithdrawal(const std::string& id, const Operator& who) {
    const std::string target = "withdrawal " + id;
    // Gives each refusal an audit row before its reply, so that attempts which settle nothing are
    // on record too.
    auto refuse = [&](int status, const std::string& message) {
        Record(who, "settle", target, "refused", message);
        return ActionResult{status, {{"message", message}}};
    };
    std::string status;
    long long account = 0;
    {
        // The lock covers this lookup only; it is not held while the provider is asked, which
        // would keep the service's other users of the database waiting.
        std::lock_guard lock(service_.dbMutex_);
        auto rows = service_.db_->Query("SELECT status, account_id FROM withdrawals WHERE id = ?", {id});
        if (!rows.empty()) {
            status = rows[0].Text(0);
            account = rows[0].Int(1);
        }
    }
    // No row was found: status is filled only from one.
    if (status.empty()) return refuse(404, "no such withdrawal");
    if (status != "pending")
        return refuse(409, "the withdrawal is " + status +
                               (status == "failed" ? "; its amount was refunded when it failed" : "") +
                               ", nothing to settle");
    // The lease every server takes before paying or asking: whoever holds it settles, once.
    if (!service_.TakeLease(id))
        return refuse(409, "a server is paying or asking about it right now; try again shortly");
    // Asking, never sending again: the provider may hold the payment already.
    PayoutResult answer = service_.payout_->Resolve(id);
    // Without a verdict the answer is still passed on, since that call also releases the lease;
    // returning directly would keep it taken. Its reply is not needed here.
    if (answer.outcome == PayoutResult::Outcome::Unknown) {
        service_.SettleAndRelease(id, account, answer);
        return refuse(409, "the payout provider did not answer; the withdrawal stays pending");
    }
    HttpReply settled = service_.SettleAndRelease(id, account, answer);
    json reply = json::parse(settled.body, nullptr, false);
    std::string now = reply.is_object() ? reply.value("status", "") : "";
    std::string message = reply.is_object() ? reply.value("data", "") : "";
    // "done" means the provider gave a verdict, not that the money was paid: the detail starts
    // with the state now booked, which tells the two apart.
    Record(who, "settle", target, "done", now + ": " + message);
    return ActionResult{200, {{"message", message}, {"status", now}}};
}

}  // namespace server::console
