// One claim's replay: its record decoded within limits, checked against the run the server issued (run
// id, seed, level), the time the server saw it take and the content this verifier has, then the level
// played again and its end compared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "proof/run_record.h"
#include "server/game/proof/claim_queue.h"

namespace verify {

struct ReplayOptions {
    std::string contentVersion;  // the content this verifier replays on
    ps::RecordLimits recordLimits;
    std::size_t maxRecordBytes = 64 * 1024;
    // A level steps 60 fixed frames a second and never runs ahead of real time, so a record cannot hold
    // more frames than the seconds between its run's issue and its claim, plus this much for the
    // server's whole-second stamps and the client's last frame.
    long long frameSlackSeconds = 5;
};

inline constexpr long long kFramesPerSecond = 60;

// What playing the level again gave; `reason` when it could not be played to its end.
struct LevelOutcome {
    bool played = false;
    std::string reason;
    ps::RunResult result;
};
using LevelPlayer = std::function<LevelOutcome(const ps::RunRecord&)>;

server::proof::Replayed ReplayClaim(const server::proof::PendingClaim& claim, const ReplayOptions& options,
                                    const LevelPlayer& play);

}  // namespace verify
