#include "level_player.h"

namespace verify {
namespace {

constexpr std::size_t kMaxReasonBytes = 200;

}  // namespace

LevelPlayer MakeLevelPlayer(ps::ReplaySetup setup, const PlayLimits& limits) {
    return [setup = std::move(setup), limits](const ps::RunRecord& record) {
        ps::ReplayLimits bounds;
        bounds.maxFrames = limits.maxFrames;
        bounds.maxSeconds = limits.maxSeconds;
        bounds.issued = ps::RunTicket{record.runId, record.seed};  // checked against the claim already
        ps::ReplayVerdict verdict = ps::ReplayRun(record, setup, bounds);
        LevelOutcome outcome;
        if (!verdict.verified) {
            // The replay's own words, kept short: they are shown to the player in the claim's status.
            outcome.reason = ("replay_mismatch: " + verdict.reason).substr(0, kMaxReasonBytes);
            return outcome;
        }
        outcome.played = true;
        outcome.result = {verdict.won, verdict.wavesCleared, verdict.coins};
        return outcome;
    };
}

}  // namespace verify
