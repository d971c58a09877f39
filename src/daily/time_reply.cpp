/*
 * Converts between the time script's text and one UTC moment, split into date, time and comparable
 * numbers; text the reader refuses gives no value.
 */
#include "daily/time_reply.h"

#include "timekeeping/time_text.h"

namespace ps {

std::optional<DayReply> ParseTimeReply(std::string_view text) {
    std::optional<UtcTime> at = ParseTimeScriptReply(text);
    if (!at) return std::nullopt;
    return DayReply{DateText(*at), TimeOfDayText(*at), DayNumber(*at), SecondsOfDay(*at)};
}

std::string FormatTimeReply(long long unixSeconds) {
    return TimeScriptText(UtcTime{std::chrono::seconds{unixSeconds}});
}

}  // namespace ps
