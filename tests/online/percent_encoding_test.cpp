/*
 * Checks the percent encoder against libcurl's own escaping, and the decoder against the encoder
 * and a table of exact results. Both directions are run over all 256 byte values, and the table
 * adds plus signs and broken escapes.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/net/percent_encoding.h"

namespace {

std::string CurlEscape(const std::string& text) {
    // The buffer belongs to libcurl, so curl_free must release it. For a length of 0 libcurl
    // measures the text itself, which works because data() ends in a zero byte.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    // An encoder never leaves "<" bare, so this text cannot match by accident.
    return escaped ? escaped.get() : "<failed>";
}

// The game writes links without loading libcurl; they must read as libcurl's own escaping would.
TEST(PercentEncode, WritesWhatLibcurlWrites) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const std::string cases[] = {"", "plain-text_1.0~", "a b&c=d/e?f#g", "Grüße, 世界 👋", everyByte};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(eng::net::PercentEncode(text), CurlEscape(text));
    }
    EXPECT_EQ(eng::net::PercentEncode("a b%"), "a%20b%25");
}

// The loopback listener reads the query a browser sends back with these.
TEST(PercentDecode, UndoesTheEncodingAndKeepsWhatIsNoEscape) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    EXPECT_EQ(eng::net::PercentDecode(eng::net::PercentEncode(everyByte), false), everyByte);
    // An escape needs two hex digits, otherwise its percent sign stays: "%zz%41" gives "%zzA", and
    // in "%%41" the first sign stays while the second starts "%41", giving "%A".
    const struct {
        const char* text;
        bool plusIsSpace;
        const char* decoded;
    } cases[] = {
        {"a+b%2Bc", true, "a b+c"}, {"a+b", false, "a+b"}, {"%e4%B8%96", false, "\xe4\xb8\x96"},
        {"100%", false, "100%"},    {"%4", false, "%4"},   {"%zz%41", false, "%zzA"},
        {"%%41", false, "%A"},      {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::net::PercentDecode(c.text, c.plusIsSpace), c.decoded) << c.text;
}

}  // namespace
