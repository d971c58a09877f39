// The level played again from a record, headless, in a world of its own (ps_verify's ReplayRun), bounded
// in frames and time.
#pragma once

#include "claim_replayer.h"
#include "verify/replay.h"

namespace verify {

struct PlayLimits {
    long long maxFrames = 60LL * 60 * 30;
    double maxSeconds = 20;
};

// Thread-safe: each call replays in its own world.
LevelPlayer MakeLevelPlayer(ps::ReplaySetup setup, const PlayLimits& limits);

}  // namespace verify
