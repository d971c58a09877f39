/*
 * Converts between the time script's text and a day number with seconds of the day. Parsing eats
 * the text from the front, one fixed-width field or separator at a time, and gives nullopt at the
 * first mismatch. Formatting builds the same shape from Unix seconds.
 */
#include "daily/time_reply.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace ps {

namespace {

// Exactly `digits` decimal digits at the front of `s`, consumed.
bool TakeNumber(std::string_view& s, int digits, int& out) {
    // The length and every digit are checked before anything is consumed, so a failed call leaves
    // both `s` and `out` unchanged.
    if (s.size() < std::size_t(digits)) return false;
    for (int i = 0; i < digits; ++i)
        if (s[std::size_t(i)] < '0' || s[std::size_t(i)] > '9') return false;
    std::from_chars(s.data(), s.data() + digits, out);
    s.remove_prefix(std::size_t(digits));
    return true;
}

bool TakeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<DayReply> ParseTimeReply(std::string_view text) {
    // Only trailing line ends and spaces are forgiven; leading ones fail at the first digit.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    std::string_view s = text;
    int year = 0, month = 0, day = 0, h = 0, m = 0, sec = 0;
    // The order of the calls is the format itself, and the final empty test rejects extra text
    // after the seconds.
    if (!TakeNumber(s, 4, year) || !TakeChar(s, '-') || !TakeNumber(s, 2, month) || !TakeChar(s, '-') ||
        !TakeNumber(s, 2, day) || !TakeChar(s, '/') || !TakeNumber(s, 2, h) || !TakeChar(s, ':') ||
        !TakeNumber(s, 2, m) || !TakeChar(s, ':') || !TakeNumber(s, 2, sec) || !s.empty())
        return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                       std::chrono::day{unsigned(day)}};
    // Correct digits can still be no date: 2023-02-29 fails ok(), and a seconds value of 60 is
    // refused too.
    if (!ymd.ok() || h > 23 || m > 59 || sec > 59) return std::nullopt;
    DayReply reply;
    std::size_t slash = text.find('/');
    reply.date = std::string(text.substr(0, slash));
    reply.time = std::string(text.substr(slash + 1));
    reply.dayNumber = year * 10000 + month * 100 + day;
    // Runs from 0 to 86399, the latter for 23:59:59.
    reply.secondsOfDay = h * 3600 + m * 60 + sec;
    return reply;
}

std::string FormatTimeReply(long long unixSeconds) {
    using namespace std::chrono;
    sys_seconds at{seconds{unixSeconds}};
    // floor rounds to the earlier day even before 1970, which keeps `rest` within 0 to 86399: -1
    // gives 1969-12-31/23:59:59.
    sys_days day = floor<days>(at);
    year_month_day ymd{day};
    long long rest = (at - day).count();
    char buffer[64];
    // For 90061 seconds the day is 1970-01-02 and `rest` is 3661, printed as 01:01:01.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u/%02lld:%02lld:%02lld", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), rest / 3600, rest / 60 % 60, rest % 60);
    return buffer;
}

}  // namespace ps
