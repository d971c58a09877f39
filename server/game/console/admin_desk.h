// What the operators' console can see and do, over the game service's own database and group commits:
// an action's change and its audit row commit together, and a withdrawal is settled the way the
// server settles its own (asking the provider, never paying an id twice).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/game/service.h"

namespace server::console {

// Who asked, for the audit log.
struct Operator {
    std::string remote;   // the peer's address
    std::string session;  // a short tag of the console session (not the session's secret)
};

struct ActionResult {
    int status = 200;  // 200 done, 404 no such thing, 409 not in a state that allows it
    nlohmann::json body;
};

class AdminDesk {
  public:
    explicit AdminDesk(GameService& service) : service_(service) {}

    // Accounts whose id, device label or display name match `query` (a name or label by prefix).
    nlohmann::json Find(const std::string& query);
    // Balance, ledger, runs, withdrawals, payout link, freeze and score of one account.
    std::optional<nlohmann::json> Account(long long account);
    // The UTC day's totals: grants, withdrawals by state, the oldest pending withdrawal.
    nlohmann::json Totals();
    nlohmann::json AuditLog(long long limit);

    ActionResult Freeze(long long account, const std::string& reason, const Operator& who);
    ActionResult Unfreeze(long long account, const Operator& who);
    // Asks the payout provider about a pending withdrawal and books its answer: paid, or failed with
    // the amount refunded. A withdrawal no longer pending is refused.
    ActionResult SettleWithdrawal(const std::string& id, const Operator& who);
    // Pays a failed (and so refunded) withdrawal's account again the way the game's withdraw does, as a
    // new withdrawal under a new id; once per failed withdrawal, however often it is asked.
    ActionResult RetryWithdrawal(const std::string& id, const Operator& who);
    ActionResult RemoveScore(long long account, const Operator& who);
    // Audit rows of their own, for what changes nothing (a login, a refused attempt).
    void Record(const Operator& who, const std::string& action, const std::string& target,
                const std::string& outcome, const std::string& detail = "");

  private:
    // Runs `change` in the service's next group commit with its audit row; the change returns the
    // result and the audit's outcome.
    ActionResult Act(const Operator& who, const std::string& action, const std::string& target,
                     const std::function<ActionResult(GameService::AfterCommit&)>& change);
    void InsertAudit(const Operator& who, const std::string& action, const std::string& target,
                     const std::string& outcome, const std::string& detail);
    bool Exists(long long account);

    GameService& service_;
};

}  // namespace server::console
