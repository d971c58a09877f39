// The server's clock: UTC, shifted by a configured offset so tests can move it to another day.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace server {

class ServerClock {
  public:
    explicit ServerClock(long long offsetSeconds = 0) : offset_(offsetSeconds) {}
    // Seconds since the epoch, offset applied.
    long long NowSeconds() const;
    std::chrono::system_clock::time_point Now() const;
    // The UTC day as yyyymmdd, the day number the game uses.
    int DayNumber() const;
    void SetOffset(long long seconds) { offset_ = seconds; }
    long long offset() const { return offset_; }

  private:
    std::atomic<long long> offset_;
};

// "2024-03-15/14:05:09": the time script's reply.
std::string TimeScriptText(std::chrono::system_clock::time_point t);
// "2024-03-15T14:05:09.123+00:00": the public time reply's datetime.
std::string IsoText(std::chrono::system_clock::time_point t);
int DayNumberOf(long long epochSeconds);

}  // namespace server
