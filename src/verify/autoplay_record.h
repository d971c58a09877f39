// A record of honest play for tests and benchmarks: a level played to its end by the autoplayer in this
// process, as `pentashot --level N --autoplay --seed S --record-out FILE` plays it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ps {

struct AutoplayRun {
    int level = 1;
    std::uint64_t seed = 1;
    std::string bot;                 // the skill profile; empty: the default
    std::filesystem::path wavesDir;  // empty: the build's
    bool watchesVideos = false;      // --bot-watches-videos
    // The house ad waits for its close control to be pressed, as in a window (headless, it closes itself).
    bool closesAdsByHand = false;
};

// The encoded record; empty when the run left none (the level would not open).
std::string RecordAutoplayRun(const AutoplayRun& run);

}  // namespace ps
