// Where the daily features get today's date and time of day: the time script's reply. The game's network
// clock serves it once it is in; until then the device's own clock, read in UTC, stands in.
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
};

class DeviceUtcDaySource : public DaySource {
  public:
    void Request(Done done) override;
};

}  // namespace ps
