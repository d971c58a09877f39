// The level played again from a record, headless, in a world of its own.
#pragma once

#include "claim_replayer.h"

namespace verify {

struct PlayLimits {
    long long maxFrames = 0;
    long long maxMs = 0;
};

LevelPlayer MakeLevelPlayer(const PlayLimits& limits);

}  // namespace verify
