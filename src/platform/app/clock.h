// How long each frame lasts: the real time elapsed, or a fixed frame time, so that headless runs repeat
// exactly.
#pragma once

#include <memory>

namespace eng {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual const char* name() const = 0;
    // Seconds since the previous frame began.
    virtual float NextFrame() = 0;
};

// The first frame, with nothing before it to measure, lasts `firstFrame`.
std::unique_ptr<Clock> MakeRealClock(float firstFrame);
std::unique_ptr<Clock> MakeFixedClock(float frameTime);

}  // namespace eng
