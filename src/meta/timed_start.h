// The start of a running timer (a relic cycle, a heart refill) as the store keeps it: the time of day under
// the timer's own key ("TimeNow", "HeartTime"), as before, and its UTC date under a companion key beside
// it ("TimeNowDate", "HeartTimeDate"), so a timer that crosses midnight counts on. A start written before
// the companion key existed reads as the last moment with that time of day, within the past 24 hours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "timekeeping/time_text.h"

namespace ps {

struct TimedStart {
    static std::string DateKey(std::string_view key) { return std::string(key) + "Date"; }
    // nullopt when nothing is stored under `key` or it is not a time of day.
    static std::optional<UtcTime> Read(std::string_view key, UtcTime now);
    static void Write(std::string_view key, UtcTime start);
    static void Clear(std::string_view key);
    static bool Running(std::string_view key);
};

// "02 : 30": whole hours, then whole minutes, two digits at least.
std::string HoursMinutesText(long long seconds);
// "0H05M09S".
std::string HoursMinutesSecondsText(long long seconds);

}  // namespace ps
