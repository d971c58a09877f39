// The API key the game server and the payout provider share. It is a setting (flag, configuration file or
// PENTASHOT_PAYOUT_KEY), never part of the code; the stand-in makes one at its first start when none is
// given and keeps it in its data folder, readable by its owner only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace server {

inline constexpr const char* kPayoutKeyEnvironment = "PENTASHOT_PAYOUT_KEY";
inline constexpr const char* kPayoutKeyFileName = "payout-key";

// Printable ASCII without spaces (it travels in a header), 1 to 512 characters.
bool IsPayoutKey(std::string_view key);

// The key stored in `dataDir`, or a new random one written there with mode 0600. Throws with the file's
// name when the stored key cannot be read or is not a key.
std::string LoadOrCreatePayoutKey(const std::filesystem::path& dataDir);

// Whether an Authorization header value is "Bearer <key>", compared in constant time.
bool BearerMatches(std::string_view header, std::string_view key);

}  // namespace server
