// Records and claims for the verifier's tests: a record as the game would send it for a claim, and the
// claim as the queue hands it over.
#pragma once

#include <string>

#include "proof/run_record.h"
#include "server/common/base64.h"
#include "server/game/proof/claim_queue.h"

namespace verifytest {

inline constexpr const char* kContent = "content-of-this-build";

inline ps::RunRecord WonRecord(const std::string& runId, std::uint64_t seed, int level) {
    ps::RunRecord r;
    r.runId = runId;
    r.seed = seed;
    r.level = level;
    r.contentVersion = kContent;
    r.buildId = "test";
    r.frames = 1800;
    r.result = {true, 3, 12};
    return r;
}

inline server::proof::PendingClaim ClaimOf(const ps::RunRecord& r, const std::string& bytes) {
    server::proof::PendingClaim c;
    c.runId = r.runId;
    c.seed = r.seed;
    c.level = r.level;
    c.record = server::Base64Encode(bytes);
    c.won = r.result.won;
    c.wavesCleared = r.result.wavesCleared;
    c.coins = r.result.coins;
    // Claimed at the pace it was played: issued as many seconds before the claim as its frames last.
    c.claimedAt = 1'800'000'000;
    c.issuedAt = c.claimedAt - (r.frames + 59) / 60;
    return c;
}

}  // namespace verifytest
