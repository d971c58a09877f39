// A finished level run's claim: its record goes to the server as "claimRun" through the outbox (kept in
// the store with its idempotency key until the server answers, so a lost reply is asked again with the
// same key and a claim made offline goes at the next login), then "claimStatus" is asked, with back-off,
// until the server has replayed it: verified (the points and the new balance) or refused (the reason).
// A busy server (429, 503) is asked again after its Retry-After; nothing is dropped for it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "online/backend_client.h"
#include "online/online_outbox.h"
#include "online/retry_schedule.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;
class OnlinePoints;

// What the level saw at its end, with the encoded record of the run.
struct ClaimInput {
    std::string runId;  // empty: the run had no ticket and earns nothing
    int level = 0;
    std::string record;  // the encoded run record (bytes)
    bool won = false;
    int wavesCleared = 0;
    int coins = 0;
};

enum class ClaimState {
    Unrecorded,  // no ticket: nothing to claim
    Waiting,     // in the outbox until the server can be reached
    Busy,        // the server asked to come back later
    Verifying,   // taken by the server, being replayed
    Verified,
    Refused,
};

struct ClaimView {
    ClaimState state = ClaimState::Unrecorded;
    bool won = false;
    long long points = 0;  // verified: what it earned
    std::string reason;    // refused: the server's word
};

// The level end's line for a claim; `balance` is the balance shown now.
std::string ClaimLine(const ClaimView& claim, long long balance);

class OnlineClaims {
  public:
    static constexpr const char* kPendingKey = "OnlinePendingClaims";
    using Clock = std::function<double()>;  // seconds on a clock that never goes back

    OnlineClaims(eng::Component& owner, const OnlineLogin& login, OnlinePoints& points);

    void Claim(const ClaimInput& run);
    // At a login: the outbox goes out and the pending claims are asked about.
    void Deliver();
    // Once a frame: what fell due (a redelivery, a status poll).
    void Update();

    // The latest finished run of this game, for the level end; none before one.
    std::optional<ClaimView> latest() const;
    std::optional<ClaimView> Find(const std::string& runId) const;
    // The run id of the latest finished run, empty when it had no ticket.
    const std::string& latestRunId() const { return latestRunId_; }
    // Claims the server took and has not judged yet (kept in the store under kPendingKey).
    static std::vector<std::string> Pending();

    // Runs when the server has verified a won run.
    void OnVerifiedWin(std::function<void()> hook) { verifiedWin_ = std::move(hook); }

    // Tests: the clock and the back-off steps (delivery and polling alike).
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetSteps(double first, double max);

  private:
    void Send(const OutboxEntry& entry);
    void OnClaimReply(const OutboxEntry& entry, const BackendReply& reply);
    void AskStatus();
    void OnStatusReply(const BackendReply& reply);
    void Set(const std::string& runId, ClaimState state, std::string reason = {});
    double Now() const;

    eng::Component& owner_;
    const OnlineLogin& login_;
    OnlinePoints& points_;
    Clock clock_;
    std::map<std::string, ClaimView> views_;
    std::optional<ClaimView> unrecorded_;  // the latest run, when it had no ticket
    std::string latestRunId_;
    std::function<void()> verifiedWin_;
    std::set<std::string> sending_;  // outbox keys with a request in flight
    bool asking_ = false;
    RetrySchedule delivery_{2, 60};
    RetrySchedule polling_{1, 30};
};

}  // namespace ps
