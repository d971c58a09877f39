/*
 * Keeps the payout key in a file under the data directory, creating it on first use, and checks
 * keys sent in a Bearer header. Processes starting together settle on one key: the file system
 * lets a single link succeed, and the others read the winner's file.
 */
#include "server/common/payout_key.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/common/crypto.h"

namespace server {
namespace fs = std::filesystem;

bool IsPayoutKey(std::string_view key) {
    if (key.empty() || key.size() > 512) return false;
    for (unsigned char c : key)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

namespace {

std::string ReadKeyFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the payout key file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::string key = text.str();
    // WriteNewKey ends the line with a newline, which is not part of the key.
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
        key.pop_back();
    if (!IsPayoutKey(key))
        throw std::runtime_error(path.string() +
                                 ": not a payout key (one line of printable ASCII without spaces)");
    return key;
}

// Written beside it and linked into place, so a reader (the start command) never sees half a key, and a
// second stand-in starting at the same moment keeps the first one's key.
bool WriteNewKey(const fs::path& path, const std::string& key) {
    fs::path temporary = path;
    temporary += ".new." + std::to_string(::getpid());
    // A leftover with the same process id would make O_EXCL fail below.
    fs::remove(temporary);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write the payout key file " + temporary.string() + ": " +
                                 std::strerror(errno));
    std::string line = key + "\n";
    bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails when the name already exists, where rename would replace the other process's key.
    // Linking only after fsync keeps unflushed data from getting the final name.
    bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    // Saved now, because removing the temporary file may change errno.
    int linkError = errno;
    fs::remove(temporary);
    if (linked) return true;
    if (written && linkError == EEXIST) return false;
    throw std::runtime_error("cannot write the payout key file " + path.string());
}

}  // namespace

std::string LoadOrCreatePayoutKey(const fs::path& dataDir) {
    fs::path path = dataDir / kPayoutKeyFileName;
    if (fs::exists(path)) return ReadKeyFile(path);
    fs::create_directories(dataDir);
    std::string key = RandomHex(32);
    // False means another process linked its key first, so this one is dropped and the file's key
    // is used.
    return WriteNewKey(path, key) ? key : ReadKeyFile(path);
}

bool BearerMatches(std::string_view header, std::string_view key) {
    constexpr std::string_view scheme = "Bearer ";
    // An empty key matches nothing, or a bare "Bearer " would pass.
    if (key.empty() || header.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i])))
            return false;
    return ConstantTimeEquals(header.substr(scheme.size()), key);
}

}  // namespace server
