/*
 * Builds the reply by appending fixed JSON fragments to one string, with numbers formatted in a
 * small stack buffer and text passed through the escaper. Entries are written in the order given,
 * with the positions they already carry. The alphabetical order of the members is kept by hand in
 * the fragments, so a new member must go in its sorted place.
 */
#include "server/game/ranking/leaderboard_json.h"

#include <charconv>

namespace server {
namespace {

void AppendNumber(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and ec needs no test.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes of a UTF-8 sequence would be
                // negative and be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[(c >> 4) & 15];
                    out += hex[c & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string LeaderboardJson(const std::vector<RankedEntry>& entries, std::string_view statistic,
                            const std::function<std::string_view(long long account)>& nameOf) {
    std::string out;
    // An estimate that saves regrowth, not a limit: 10 entries reserve 864 bytes, and long names
    // still make the string grow.
    out.reserve(64 + entries.size() * 80);
    out += "{\"entries\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RankedEntry& e = entries[i];
        out += i ? ",{\"DisplayName\":" : "{\"DisplayName\":";
        AppendJsonString(out, nameOf(e.account));
        out += ",\"PlayerId\":";
        AppendNumber(out, e.account);
        out += ",\"Position\":";
        AppendNumber(out, e.position);
        out += ",\"StatValue\":";
        AppendNumber(out, e.score);
        out += '}';
    }
    out += "],\"statistic\":";
    AppendJsonString(out, statistic);
    out += ",\"success\":true}";
    return out;
}

}  // namespace server
