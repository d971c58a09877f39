// Random secrets and their stored form: account secrets and session tokens travel once and are kept
// only as SHA-256 digests.
#pragma once

#include <string>
#include <string_view>

namespace server {

// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(int bytes);
std::string Sha256Hex(std::string_view text);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace server
