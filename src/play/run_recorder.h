// Records one level run for its proof: at the level's start it takes the run's ticket, seeds the world's
// random source from it (every draw of the level comes from there), and notes what the level reads from
// the store and where the clock stands; each frame it keeps the input events the world applied; at the
// end it hands the record to the world's RunSession. The level controller owns one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "proof/run_record.h"

namespace eng {
class World;
}

namespace ps {

// The stored integers a level of this number reads when it starts, by key.
std::vector<std::string> LevelStartKeys(int level);

class RunRecorder {
  public:
    // The level starts: between frames, before any of its objects has drawn a random number.
    void Begin(eng::World& world, int level, bool record);
    // Once a frame, after the frame's input arrived.
    void CaptureFrame(eng::World& world);
    // The level ends (won, lost, or left); a second call does nothing.
    void Finish(eng::World& world, const RunResult& result);
    bool recording() const { return record_.has_value(); }

  private:
    std::optional<RunRecord> record_;
    long long startFrame_ = 0;
};

}  // namespace ps
