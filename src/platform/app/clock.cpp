/*
 * Implements two clocks behind the Clock interface, reached from outside only through the Make
 * functions: one measures steady time between calls, the other returns the same length for each
 * frame.
 */
#include "platform/app/clock.h"

#include <chrono>
#include <optional>

namespace eng {
namespace {

class RealClock : public Clock {
  public:
    explicit RealClock(float firstFrame) : firstFrame_(firstFrame) {}
    const char* name() const override { return "real"; }
    float NextFrame() override {
        auto now = std::chrono::steady_clock::now();
        // last_ is empty until the first call, so time spent loading before it isn't counted.
        // Later gaps pass through as measured: a 2 second stall gives a dt of 2.
        float dt = last_ ? std::chrono::duration<float>(now - *last_).count() : firstFrame_;
        last_ = now;
        return dt;
    }

  private:
    float firstFrame_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(float frameTime) : frameTime_(frameTime) {}
    const char* name() const override { return "fixed"; }
    float NextFrame() override { return frameTime_; }

  private:
    float frameTime_;
};

}  // namespace

std::unique_ptr<Clock> MakeRealClock(float firstFrame) {
    return std::make_unique<RealClock>(firstFrame);
}

std::unique_ptr<Clock> MakeFixedClock(float frameTime) {
    return std::make_unique<FixedClock>(frameTime);
}

}  // namespace eng
