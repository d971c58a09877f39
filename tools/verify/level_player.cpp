#include "level_player.h"

namespace verify {

LevelPlayer MakeLevelPlayer(const PlayLimits& limits) {
    return [limits](const ps::RunRecord& record) {
        LevelOutcome outcome;
        if (static_cast<long long>(record.frames) > limits.maxFrames) {
            outcome.reason = "too_long";
            return outcome;
        }
        // No headless replay is linked into this build: nothing can be verified, so nothing is paid.
        outcome.reason = "replay_unavailable";
        return outcome;
    };
}

}  // namespace verify
