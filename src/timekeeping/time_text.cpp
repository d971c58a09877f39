/*
 * Converts between UTC instants and the fixed text forms. Parsers check length and separators,
 * then read digits, then check ranges, and return nullopt at the first mismatch instead of
 * throwing. The two network replies share one strict date-and-time reader, and the formatters
 * share the day and second-of-day arithmetic.
 */
#include "timekeeping/time_text.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace ps {

namespace {

using namespace std::chrono;

// Reads exactly `width` digits at `at`.
std::optional<int> Digits(std::string_view s, std::size_t at, std::size_t width) {
    // Checked before any character is read, so a short text is refused rather than read past its
    // end.
    if (at + width > s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

std::optional<sys_days> Day(int y, int m, int d) {
    year_month_day ymd{year{y}, month{unsigned(m)}, day{unsigned(d)}};
    // ok() knows the month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (m < 1 || m > 12 || d < 1 || !ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

std::optional<int> TimeOfDay(int h, int m, int s) {
    // No lower bound is needed because Digits never yields a negative number. A leap second
    // written as :60 is refused.
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    return h * 3600 + m * 60 + s;
}

// "YYYY-MM-DD" at `at`, followed by `sep` and "HH:MM:SS".
std::optional<UtcTime> DateAndTime(std::string_view s, char sep) {
    // The length is tested first, which makes the fixed indexes after it valid. It also refuses
    // fields without zero padding.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != sep || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    auto y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    auto h = Digits(s, 11, 2), mi = Digits(s, 14, 2), se = Digits(s, 17, 2);
    if (!y || !mo || !d || !h || !mi || !se) return std::nullopt;
    auto day = Day(*y, *mo, *d);
    auto tod = TimeOfDay(*h, *mi, *se);
    if (!day || !tod) return std::nullopt;
    return UtcTime{*day} + seconds{*tod};
}

std::string Format(const char* pattern, int a, int b, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

}  // namespace

std::optional<UtcTime> ParseTimeScriptReply(std::string_view reply) {
    // The two-character break is tried first; removing only the '\n' would leave a '\r' and the
    // length check would fail.
    if (reply.ends_with("\r\n"))
        reply.remove_suffix(2);
    else if (reply.ends_with('\n'))
        reply.remove_suffix(1);
    return DateAndTime(reply, '/');
}

std::optional<UtcTime> ParseIsoDateTime(std::string_view text) {
    // At least one character must follow the 19 of the date and time, so rest.front() below is
    // valid.
    if (text.size() < 20) return std::nullopt;
    auto local = DateAndTime(text.substr(0, 19), 'T');
    if (!local) return std::nullopt;
    std::string_view rest = text.substr(19);
    if (rest.front() == '.') {  // fractions of a second are dropped
        std::size_t n = 1;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
            ++n;
        // A dot with no digit after it is refused.
        if (n == 1) return std::nullopt;
        rest.remove_prefix(n);
    }
    if (rest == "Z") return local;
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return std::nullopt;
    auto oh = Digits(rest, 1, 2), om = Digits(rest, 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    seconds offset{*oh * 3600 + *om * 60};
    // The stamp is local time, so a positive offset is subtracted: 14:05:09+02:00 becomes 12:05:09
    // UTC, and 14:05:09-02:00 becomes 16:05:09.
    return rest[0] == '+' ? *local - offset : *local + offset;
}

std::optional<UtcTime> ParsePublicTimeReply(std::string_view json) {
    // The false turns exceptions off; malformed JSON comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("datetime");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return ParseIsoDateTime(it->get<std::string>());
}

std::string DateText(UtcTime t) {
    year_month_day ymd{floor<days>(t)};
    return Format("%04d-%02d-%02d", int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

std::string TimeOfDayText(UtcTime t) {
    int s = SecondsOfDay(t);
    // For 14:05:09, s is 50709: s / 3600 is 14, s / 60 is 845 and 845 % 60 is 5, and s % 60 is 9.
    return Format("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

std::string TimeScriptText(UtcTime t) {
    return DateText(t) + "/" + TimeOfDayText(t);
}

std::optional<int> ParseTimeOfDay(std::string_view text) {
    int fields[3];
    for (int& f : fields) {
        std::size_t n = 0;
        // Counts up to three digits so that a field of three is noticed and refused below.
        while (n < text.size() && n < 3 && text[n] >= '0' && text[n] <= '9')
            ++n;
        if (n == 0 || n > 2) return std::nullopt;
        f = *Digits(text, 0, n);
        text.remove_prefix(n);
        // A colon must follow the first two fields but not the last; anything left after the last
        // is refused.
        if (&f != &fields[2]) {
            if (text.empty() || text.front() != ':') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return TimeOfDay(fields[0], fields[1], fields[2]);
}

std::optional<sys_days> ParseDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    return Day(*y, *m, *d);
}

std::string FixedDateTimeText(UtcTime t) {
    year_month_day ymd{floor<days>(t)};
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d ", int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                  int(ymd.year()));
    // The date part ends in the space that separates it from the time.
    return buf + TimeOfDayText(t);
}

std::optional<UtcTime> ParseFixedDateTime(std::string_view s) {
    if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ') return std::nullopt;
    auto m = Digits(s, 0, 2), d = Digits(s, 3, 2), y = Digits(s, 6, 4);
    if (!m || !d || !y) return std::nullopt;
    auto day = Day(*y, *m, *d);
    if (!day || s[13] != ':' || s[16] != ':') return std::nullopt;
    auto h = Digits(s, 11, 2), mi = Digits(s, 14, 2), se = Digits(s, 17, 2);
    if (!h || !mi || !se) return std::nullopt;
    auto tod = TimeOfDay(*h, *mi, *se);
    if (!tod) return std::nullopt;
    return UtcTime{*day} + seconds{*tod};
}

int DayNumber(sys_days d) {
    year_month_day ymd{d};
    return int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day()));
}

int SecondsOfDay(UtcTime t) {
    // floor rounds towards the past, so the result stays within 0 to 86399 even for instants
    // before 1970.
    return int((t - floor<days>(t)).count());
}

}  // namespace ps
