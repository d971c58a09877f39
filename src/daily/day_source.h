// Where the daily features get today's date and time of day: the time script's reply. The game's network
// clock serves it in the game; the device's own clock, read in UTC, stands in where no clock is installed.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ps {

class DaySource {
  public:
    using Done = std::function<void(std::optional<std::string> reply)>;
    virtual ~DaySource() = default;
    // Asks for the reply text; `done` gets it, or nullopt when the request failed. `done` runs on the main
    // thread, at once or in a later frame.
    virtual void Request(Done done) = 0;
    // Called at the start of every frame on the main thread, for sources whose answers arrive later.
    virtual void Poll() {}
};

class DeviceUtcDaySource : public DaySource {
  public:
    void Request(Done done) override;
};

}  // namespace ps
