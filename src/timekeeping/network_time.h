// The room that holds the game's network clocks and the source they read, one per engine: the time
// script's clock (hearts, relic timers, daily gift) and the public service's (the cash-out lock). The
// game starts offline; a source over the engine's web requests, or a test's fake, is set in its place.
#pragma once

#include <functional>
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

    // A source that runs a clock of its own (a test's fake) also gives the monotonic time the clocks
    // count on; any other leaves them on the real monotonic clock.
    void SetSource(std::unique_ptr<TimeSource> source);
    TimeSource& source() { return *source_; }
    // Seconds since the engine started, in frame time: the fake monotonic time of tests, whose frames
    // run faster than real time.
    static double Monotonic();
    // The real monotonic clock's seconds, unmoved by the device's clock settings and by frame times.
    static double RealMonotonic();

    NetworkClock timeScript;
    NetworkClock publicTime;
    // Set when a new calendar day has been detected (by the daily gift's day check); the relic timer
    // finishes its running cycle and clears it.
    bool isNewDay = false;

    void BeginFrame() override;

  private:
    double Seconds() const { return monotonic_(); }

    std::function<double()> monotonic_ = &RealMonotonic;
    std::unique_ptr<TimeSource> source_;
};

}  // namespace ps
