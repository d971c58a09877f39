/*
 * Reads the system clock with the server's offset added, and breaks times into UTC fields for day
 * numbers and text. The seconds and the day number both derive from Now, so a changed offset moves
 * them together. The free functions add no offset: a caller wanting the shifted time passes them
 * one taken from the clock.
 */
#include "server/common/clock.h"

#include <cstdio>
#include <ctime>

namespace server {
namespace {

std::tm UtcParts(std::chrono::system_clock::time_point t) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    // gmtime_r fills the caller's struct; gmtime would share one static result between threads.
    gmtime_r(&seconds, &parts);
    return parts;
}

}  // namespace

std::chrono::system_clock::time_point ServerClock::Now() const {
    return std::chrono::system_clock::now() + std::chrono::seconds(offset_);
}

long long ServerClock::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

int ServerClock::DayNumber() const {
    return DayNumberOf(NowSeconds());
}

int DayNumberOf(long long epochSeconds) {
    std::tm parts = UtcParts(std::chrono::system_clock::time_point(std::chrono::seconds(epochSeconds)));
    // Decimal places, not a day count: 15 March 2024 gives 20240315, so subtracting two day
    // numbers does not give the days between them.
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::string TimeScriptText(std::chrono::system_clock::time_point t) {
    std::tm p = UtcParts(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d/%02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1,
                  p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec);
    return text;
}

std::string IsoText(std::chrono::system_clock::time_point t) {
    std::tm p = UtcParts(t);
    // tm stops at whole seconds, so the fraction comes from the time point itself.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    if (millis < 0) millis += 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+00:00", p.tm_year + 1900,
                  p.tm_mon + 1, p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace server
