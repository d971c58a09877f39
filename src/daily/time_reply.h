// The time script's reply as the daily components keep it: its two parts and the numbers they compare.
// The reply is read by the network clocks' own reader (timekeeping/time_text.h), so a reply the clocks
// refuse is refused here too and writes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ps {

struct DayReply {
    std::string date;   // "2024-12-31"
    std::string time;   // "23:59:59"
    int dayNumber = 0;  // 20241231: a later day always has a larger number
    int secondsOfDay = 0;
};

std::optional<DayReply> ParseTimeReply(std::string_view text);

// The reply for a UTC moment given as seconds since 1970, in the time script's own form.
std::string FormatTimeReply(long long unixSeconds);

}  // namespace ps
