// One claim's replay: its record decoded within limits, checked against the run the server issued (run
// id, seed, level) and the content this verifier has, then the level played again and its end compared.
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
};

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
