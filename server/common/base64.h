// Standard base64 (RFC 4648, with padding), for binary payloads that travel inside JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

std::string Base64Encode(std::string_view bytes);
// Empty when `text` is not padded base64 of the standard alphabet (no spaces, no line breaks).
std::optional<std::string> Base64Decode(std::string_view text);
// How many bytes `text` decodes to, from its length and padding alone.
std::size_t Base64DecodedSize(std::string_view text);

}  // namespace server
