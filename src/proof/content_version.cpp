/*
 * Turns two folders into one 128-bit fingerprint, given as 32 hex digits. Each folder is listed,
 * sorted by relative path, and fed path then bytes into one running state, the content folder
 * first and the wave files after a separator. The result depends on the order of every Add call,
 * so a change to the order, the mixing or the constants changes the version of unchanged content.
 */
#include "proof/content_version.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace ps {
namespace {

// Two 64-bit lanes a word at a time: not a defence against forgery (the server compares with its own
// content, it never trusts the figure), only a cheap fingerprint of some 7 MB read at start.
class Fingerprint {
  public:
    // The length goes into the top byte of the last word, so inputs that differ only in trailing
    // zero bytes still mix differently. An 11-byte input gives one full word, then its last 3
    // bytes with 11 on top; an empty one still mixes one word.
    void Add(std::string_view bytes) {
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, bytes.data() + i, 8);
            Mix(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
        Mix(tail ^ (std::uint64_t(bytes.size()) << 56));
    }
    std::string Hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out;
        for (std::uint64_t lane : {Final(a_), Final(b_)})
            for (int shift = 60; shift >= 0; shift -= 4)
                out.push_back(kDigits[(lane >> shift) & 0xf]);
        return out;
    }

  private:
    // The lanes combine the word differently, one by xor and one by addition, with different
    // multipliers, so they do not simply repeat each other.
    void Mix(std::uint64_t w) {
        a_ = (a_ ^ w) * 0x9e3779b97f4a7c15ULL;
        a_ ^= a_ >> 29;
        b_ = (b_ + w) * 0xc2b2ae3d27d4eb4fULL;
        b_ = (b_ << 31) | (b_ >> 33);
    }
    // Folds the high bits into the low ones. It works on a copy, so Hex leaves the running state
    // as it was.
    static std::uint64_t Final(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }
    std::uint64_t a_ = 0x243f6a8885a308d3ULL, b_ = 0x13198a2e03707344ULL;
};

void AddFolder(Fingerprint& f, const std::filesystem::path& root, bool wavesOnly) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // Other files in the wave folder do not affect the version.
        if (wavesOnly && !(name.starts_with("savefile") && name.ends_with(".xml"))) continue;
        files.push_back(it->path().lexically_relative(root));
    }
    // Directory iteration has no fixed order; without the sort the same files could hash
    // differently on two machines.
    std::sort(files.begin(), files.end());
    std::string bytes;
    for (const auto& rel : files) {
        // The path is hashed too, so a rename changes the version; the generic form uses forward
        // slashes on every platform.
        f.Add(rel.generic_string());
        std::ifstream in(root / rel, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        f.Add(bytes);
    }
}

}  // namespace

std::string ContentVersion(const std::filesystem::path& content, const std::filesystem::path& waves) {
    Fingerprint f;
    AddFolder(f, content, false);
    // Marks where the content folder ends, so that moving a file from one folder's list to the
    // other's shows in the hash.
    f.Add("\n--waves--\n");
    AddFolder(f, waves, true);
    return f.Hex();
}

const char* BuildId() {
    return PENTASHOT_BUILD_ID;
}

}  // namespace ps
