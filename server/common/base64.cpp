/*
 * Turns bytes into base64 text and back, moving three bytes at a time through a 24-bit number cut
 * into four 6-bit values. Encoding indexes the alphabet, and decoding uses a reverse table built
 * from that same alphabet, so the two directions agree.
 */
#include "server/common/base64.h"

#include <array>

namespace server {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const std::array<int, 256>& Values() {
    // Built once, on the first call. -1 marks every byte outside the alphabet, '=' included, so
    // misplaced padding is refused like any bad character.
    static const std::array<int, 256> values = [] {
        std::array<int, 256> v{};
        v.fill(-1);
        for (int i = 0; i < 64; ++i)
            v[static_cast<unsigned char>(kAlphabet[i])] = i;
        return v;
    }();
    return values;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Through unsigned char, or a byte of 0x80 and up could sign-extend over its neighbours.
        // Missing bytes stay zero: "Ma" gives 0x4D6100, so "TWE=".
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::size_t Base64DecodedSize(std::string_view text) {
    // Eight characters ending in "==" give 6 - 2 = 4 bytes. Base64Decode asks only after checking
    // that the length is a multiple of four.
    std::size_t size = text.size() / 4 * 3;
    if (!text.empty() && text.back() == '=') --size;
    if (text.size() > 1 && text[text.size() - 2] == '=') --size;
    return size;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    const auto& values = Values();
    std::string out;
    out.reserve(Base64DecodedSize(text));
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int v[4];
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding only in the last group's last two places, and "x=y=" is not padding.
            if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                v[k] = 0;
                continue;
            }
            v[k] = values[static_cast<unsigned char>(c)];
            if (v[k] < 0) return std::nullopt;
        }
        unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>((n >> 16) & 255);
        // A padded place was read as zero bits, so its byte must be left out: "TWE=" yields two
        // bytes, not three.
        if (text[i + 2] != '=') out += static_cast<char>((n >> 8) & 255);
        if (text[i + 3] != '=') out += static_cast<char>(n & 255);
    }
    return out;
}

}  // namespace server
