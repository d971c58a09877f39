/*
 * Makes and checks the salted digest that stands for the console password. A new digest takes a
 * random salt and kRounds; a check first has Split take the stored digest apart, then derives the
 * hash again with the salt and rounds found there, so a digest made with another round count still
 * works.
 */
#include "server/game/console/admin_credential.h"

#include <openssl/evp.h>

#include <charconv>
#include <vector>

#include "server/common/crypto.h"

namespace server::console {
namespace {

// Used for new digests only. It has to stay within the 10000 to 10000000 that Split accepts, or
// fresh digests would be refused.
constexpr int kRounds = 200000;
constexpr int kHashBytes = 32;
constexpr std::string_view kScheme = "pbkdf2-sha256";

std::string Hex(const unsigned char* bytes, int n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The salt goes in as its hex text, not decoded to bytes; decoding it would change the hash of
// every existing digest.
std::string Derive(const std::string& password, const std::string& salt, int rounds) {
    unsigned char hash[kHashBytes];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      rounds, EVP_sha256(), kHashBytes, hash);
    return Hex(hash, kHashBytes);
}

struct Parts {
    int rounds = 0;
    std::string salt, hash;
};

bool IsHex(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool Split(const std::string& digest, Parts& parts) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = digest.find('$', start);
        fields.push_back(digest.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (fields.size() != 4 || fields[0] != kScheme) return false;
    auto [end, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), parts.rounds);
    // The whole field must be a number: "200000x" parses but leaves the "x" over, so it is
    // refused.
    if (ec != std::errc() || end != fields[1].data() + fields[1].size()) return false;
    parts.salt = fields[2];
    parts.hash = fields[3];
    // Only lower-case hex passes, as Hex writes it, because the hashes are later compared as text.
    return parts.rounds >= 10000 && parts.rounds <= 10000000 && IsHex(parts.salt) &&
           parts.salt.size() >= 16 && IsHex(parts.hash) && parts.hash.size() == 2 * kHashBytes;
}

}  // namespace

std::string MakeAdminDigest(const std::string& password) {
    std::string salt = RandomHex(16);
    return std::string(kScheme) + "$" + std::to_string(kRounds) + "$" + salt + "$" +
           Derive(password, salt, kRounds);
}

bool IsAdminDigest(const std::string& digest) {
    Parts parts;
    return Split(digest, parts);
}

bool CheckAdminPassword(const std::string& digest, const std::string& password) {
    Parts parts;
    if (!Split(digest, parts)) return false;
    return ConstantTimeEquals(Derive(password, parts.salt, parts.rounds), parts.hash);
}

}  // namespace server::console
