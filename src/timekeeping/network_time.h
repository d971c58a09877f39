// The room that holds the game's network clocks and the source they read, one per engine: the time
// script's clock (hearts, relic timers, daily gift) and the public service's (the cash-out lock). The
// game starts offline; a source over the engine's web requests, or a test's fake, is set in its place.
#pragma once

#include <memory>

#include "platform/core/system.h"
#include "timekeeping/network_clock.h"
#include "timekeeping/time_source.h"

namespace eng {
class World;
}

namespace ps {

class NetworkTime : public eng::EngineSystem {
  public:
    NetworkTime();
    // Throws std::logic_error for a world built without one (a wiring fault of the caller).
    static NetworkTime& Of(const eng::World& world);

    void SetSource(std::unique_ptr<TimeSource> source);
    TimeSource& source() { return *source_; }
    // Seconds since the engine started, in frame time: it grows steadily whatever the device's clock says.
    static double Monotonic();

    NetworkClock timeScript;
    NetworkClock publicTime;
    // Set when a new calendar day has been detected (by the daily gift's day check); the relic timer
    // finishes its running cycle and clears it.
    bool isNewDay = false;

    void BeginFrame() override { source_->Poll(); }

  private:
    std::unique_ptr<TimeSource> source_;
};

}  // namespace ps
