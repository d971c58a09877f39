// The verifiers' side of proof of play: pending claims taken as a queue under a lease, and each verdict
// written in one transaction with what it pays. Any number of verifiers on any number of machines share
// one PostgreSQL queue (a claim is leased by one, and a killed verifier's lease runs out so another takes
// it); on SQLite one verifier runs beside the server. The replay itself is the caller's (a Replayer):
// this code never reads a record's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/common/clock.h"
#include "server/db/database.h"

namespace server::proof {

struct PendingClaim {
    std::string runId;
    long long account = 0;
    int level = 0;
    std::uint64_t seed = 0;  // as the server issued it with the run
    std::string record;      // base64, as the client sent it
    bool won = false;        // what the player's game said
    long long wavesCleared = 0, coins = 0;
    long long issuedAt = 0, claimedAt = 0;  // epoch seconds: the run's issue and its claim
    int attempts = 0;                       // leases taken on it, this one included
};

// What a replay of the record found: `reason` says why it could not be played (it is then refused).
struct Replayed {
    bool played = false;
    std::string reason;
    bool won = false;
    long long wavesCleared = 0, coins = 0;
};
using Replayer = std::function<Replayed(const PendingClaim&)>;

// The game's level numbers: the map's last level and the daily challenge's first (0: levels are not
// judged before a replay).
struct LevelRules {
    int lastMapLevel = 0;
    int firstDailyLevel = 0;
};

struct GrantRules {
    // Verified level-win points per account and UTC day; unset: the servers' own (shared_settings).
    std::optional<long long> dailyCap;
    long long pointsPerWin = 1;
    LevelRules levels;
};

// The reason and points a verdict was written with, and whether this call wrote it.
struct Verdict {
    bool written = false;
    std::string state, reason;
    long long points = 0;
};

inline constexpr const char* kLevelWinReason = "levelWin";
inline constexpr const char* kStatistic = "PlayerScore";

class ClaimQueue {
  public:
    // A claim whose lease has run out this many times is refused instead of replayed again: its record
    // ends every verifier that takes it.
    static constexpr int kMaxAttempts = 3;
    // How long a claim that waits for the verdicts of its account's lower levels is left before it is
    // taken again, so that the verifiers take those meanwhile.
    static constexpr long long kWaitMs = 500;

    ClaimQueue(Database& db, const ServerClock& clock, long long leaseMs)
        : db_(db), clock_(clock), leaseMs_(leaseMs) {}

    // Leases up to `max` pending claims nobody holds, oldest first.
    std::vector<PendingClaim> Take(int max);
    // Compares the replay with the claim and writes the verdict, and for a replayed win that matches the
    // grant within the daily cap and the verified score, in one transaction. Nothing is written when the
    // claim is no longer pending (another verifier's lease ran out under it and it wrote first).
    Verdict Record(const PendingClaim& claim, const Replayed& replayed, const GrantRules& rules);
    // Take, judge the level, replay and record, one claim at a time, lower levels first; returns how many
    // were recorded (a claim left to wait is not).
    int RunOnce(const Replayer& replay, const GrantRules& rules, int max);
    // Claims still pending, and the oldest one's age in milliseconds.
    long long PendingCount();

  private:
    Verdict Write(const PendingClaim& claim, const std::string& state, const std::string& reason, bool pays,
                  const GrantRules& rules);
    long long NowMs() const;
    // Hands a claim back unjudged, its lease not counted, to be taken again after kWaitMs.
    void Defer(const PendingClaim& claim);

    Database& db_;
    const ServerClock& clock_;
    long long leaseMs_;
};

}  // namespace server::proof
