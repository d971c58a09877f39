// The texts time travels in: the time script's reply, the public service's ISO 8601 stamp, and the forms
// the game stores and shows. Every instant is UTC; nothing here reads the device's clock or time zone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ps {

using UtcTime = std::chrono::sys_seconds;

// "YYYY-MM-DD/HH:MM:SS", fields zero-padded and in range, then at most one line break ("\n" or "\r\n").
// Anything else is refused: an HTML error page, "2024-3-5/...", a second line break, a trailing space.
// Our server sends the bare line; a body with more in it did not come from the time script as it stands.
std::optional<UtcTime> ParseTimeScriptReply(std::string_view reply);
// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)", converted to UTC.
std::optional<UtcTime> ParseIsoDateTime(std::string_view text);
// A JSON object whose "datetime" member is such a stamp; other members are ignored.
std::optional<UtcTime> ParsePublicTimeReply(std::string_view json);

std::string TimeScriptText(UtcTime t);  // 2024-03-15/14:05:09
std::string DateText(UtcTime t);        // 2024-03-15
std::string TimeOfDayText(UtcTime t);   // 14:05:09
// Seconds of a time of day written as hours, minutes and seconds separated by colons, each field of one
// or two digits (10:00:00, 9:30:00); nullopt for anything else.
std::optional<int> ParseTimeOfDay(std::string_view text);
std::optional<std::chrono::sys_days> ParseDate(std::string_view text);  // "YYYY-MM-DD"
// The cash-out clock's fixed form, independent of any locale: 03/15/2024 14:05:09.
std::string FixedDateTimeText(UtcTime t);
std::optional<UtcTime> ParseFixedDateTime(std::string_view text);
// 2024-03-15 gives 20240315: a later day always has a larger number.
int DayNumber(std::chrono::sys_days day);
inline int DayNumber(UtcTime t) {
    return DayNumber(std::chrono::floor<std::chrono::days>(t));
}
int SecondsOfDay(UtcTime t);

}  // namespace ps
