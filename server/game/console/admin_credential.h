// The operators' password, kept only as a salted PBKDF2-SHA256 digest in the server's settings:
// "pbkdf2-sha256$ROUNDS$SALT_HEX$HASH_HEX". A stolen settings file then does not give the password away.
#pragma once

#include <string>

namespace server::console {

// A new digest of `password` with a random salt.
std::string MakeAdminDigest(const std::string& password);
// Whether `digest` is well formed (the server refuses to open the console on a malformed one).
bool IsAdminDigest(const std::string& digest);
// Compares in constant time; false for a malformed digest.
bool CheckAdminPassword(const std::string& digest, const std::string& password);

}  // namespace server::console
