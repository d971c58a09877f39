// Plays a level run again from its record, headless, in a world of its own, and says whether it ends as
// the record claims. Replays are independent: any number may run at once, one per thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/shared_files.h"
#include "proof/run_record.h"
#include "proof/run_session.h"

namespace ps {

// What this verifier replays with: its own content and waves, and their version, computed once (hashing
// them costs more than a replay).
struct ReplaySetup {
    std::filesystem::path contentDir;  // empty: the build's
    std::filesystem::path wavesDir;    // empty: the build's
    std::string contentVersion;
    std::string buildId;
    // The content and wave files as read once for every replay of this setup, on any thread: a replay
    // then pays only for its own world.
    std::shared_ptr<eng::SharedFiles> files = std::make_shared<eng::SharedFiles>();
    // The setup of these folders (empty: the build's), with their version and this build's id.
    static ReplaySetup Of(std::filesystem::path contentDir = {}, std::filesystem::path wavesDir = {});
};

struct ReplayLimits {
    long long maxFrames = 60LL * 60 * 30;  // half an hour of play
    double maxSeconds = 20;                // of this thread's CPU time, and twice that of the wall clock
    // The run id and seed the server issued for the claim: the record must name these (unset: not checked).
    std::optional<RunTicket> issued;
};

struct ReplayVerdict {
    bool verified = false;  // the replay ended exactly as the record claims
    std::string reason;     // why not (empty when verified)
    // How the replay ended.
    bool won = false;
    int wavesCleared = 0;
    int coins = 0;
    int movesLeft = 0;
    long long framesRun = 0;
};

ReplayVerdict ReplayRun(const RunRecord& record, const ReplaySetup& setup, const ReplayLimits& limits = {});

}  // namespace ps
