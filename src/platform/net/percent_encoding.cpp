/*
 * Turns bytes into percent-encoded text and back, one byte at a time, so a multi-byte UTF-8
 * character becomes several escapes.
 */
#include "platform/net/percent_encoding.h"

namespace eng::net {

// As libcurl's curl_easy_escape writes it, without loading libcurl for it: every byte but the unreserved
// characters of RFC 3986 becomes %XX in capitals.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // As a plain char, a byte above 127 could be negative, and c >> 4 would then index outside
        // kHex.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High half first: "/" is 47, so 2 and 15 give %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An incomplete or malformed escape, as in "100%" or "%zz", is copied as it stands, so
        // decoding has no failure to report.
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return out;
}

}  // namespace eng::net
