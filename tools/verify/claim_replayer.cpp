#include "claim_replayer.h"

#include "server/common/base64.h"

namespace verify {
namespace {

server::proof::Replayed Refused(const std::string& reason) {
    return {false, reason, false, 0, 0};
}

}  // namespace

server::proof::Replayed ReplayClaim(const server::proof::PendingClaim& claim, const ReplayOptions& options,
                                    const LevelPlayer& play) {
    auto bytes = server::Base64Decode(claim.record);
    if (!bytes) return Refused("malformed_record");
    if (bytes->size() > options.maxRecordBytes) return Refused("record_too_large");
    ps::RunRecord record;
    try {
        record = ps::DecodeRunRecord(*bytes, options.recordLimits);
    } catch (const ps::RecordError&) {
        return Refused("malformed_record");
    }
    // A record is bound to the run it was played under: another run's record, even an honest one, is
    // not this claim's.
    if (record.runId != claim.runId) return Refused("run_mismatch");
    if (record.seed != claim.seed) return Refused("seed_mismatch");
    if (record.level != claim.level) return Refused("level_mismatch");
    if (record.contentVersion != options.contentVersion) return Refused("content_version");
    // An upper bound only: a ticket from the stock was issued long before its level started, so a slow
    // replay-sized forgery still fits; what it rules out is a run played faster than time runs.
    long long seen = claim.claimedAt - claim.issuedAt + options.frameSlackSeconds;
    if (static_cast<long long>(record.frames) > seen * kFramesPerSecond) return Refused("frames_exceed_time");
    if (record.result.won != claim.won || record.result.wavesCleared != claim.wavesCleared ||
        record.result.coins != claim.coins)
        return Refused("result_mismatch");
    LevelOutcome outcome = play(record);
    if (!outcome.played) return Refused(outcome.reason.empty() ? "replay_failed" : outcome.reason);
    return {true, "", outcome.result.won, outcome.result.wavesCleared, outcome.result.coins};
}

}  // namespace verify
