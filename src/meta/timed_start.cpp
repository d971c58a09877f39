/*
 * Splits a timer's start into two stored strings, a time of day and a date, and joins them back
 * into one UTC moment. Write and Clear treat the two keys as a pair, while Running looks only at
 * the time of day.
 */
#include "meta/timed_start.h"

#include <cstdio>

#include "platform/store/key_value_store.h"

namespace ps {

using eng::PlayerPrefs;

std::optional<UtcTime> TimedStart::Read(std::string_view key, UtcTime now) {
    std::optional<int> timeOfDay = ParseTimeOfDay(PlayerPrefs::GetString(key));
    if (!timeOfDay) return std::nullopt;
    std::chrono::seconds sinceMidnight{*timeOfDay};
    if (auto date = ParseDate(PlayerPrefs::GetString(DateKey(key)))) return UtcTime{*date} + sinceMidnight;
    // Without a readable date, today is assumed and moved back a day if that lies ahead: at 01:00
    // a stored 23:00 becomes yesterday's, two hours ago.
    UtcTime start = UtcTime{std::chrono::floor<std::chrono::days>(now)} + sinceMidnight;
    if (start > now) start -= std::chrono::days{1};
    return start;
}

void TimedStart::Write(std::string_view key, UtcTime start) {
    PlayerPrefs::SetString(key, TimeOfDayText(start));
    PlayerPrefs::SetString(DateKey(key), DateText(start));
}

void TimedStart::Clear(std::string_view key) {
    PlayerPrefs::SetString(key, "");
    PlayerPrefs::SetString(DateKey(key), "");
}

bool TimedStart::Running(std::string_view key) {
    return !PlayerPrefs::GetString(key).empty();
}

std::string HoursMinutesText(long long seconds) {
    char text[32];
    // The modulo drops whole hours from the minutes: 9000 seconds are 150 minutes, shown as 02 :
    // 30.
    std::snprintf(text, sizeof text, "%02lld : %02lld", seconds / 3600, seconds / 60 % 60);
    return text;
}

std::string HoursMinutesSecondsText(long long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lldH%02lldM%02lldS", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace ps
