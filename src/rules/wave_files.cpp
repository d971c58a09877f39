/*
 * Builds a wave's snapshot file name and reads the number back out of one.
 */
#include "rules/wave_files.h"

#include <charconv>

namespace ps {

std::string SnapshotFileName(int wave) {
    return "savefile" + std::to_string(wave) + ".xml";
}

std::optional<int> WaveOfFileName(std::string_view filename) {
    constexpr std::string_view kPrefix = "savefile", kSuffix = ".xml";
    if (!filename.starts_with(kPrefix) || !filename.ends_with(kSuffix)) return std::nullopt;
    std::string_view digits =
        filename.substr(kPrefix.size(), filename.size() - kPrefix.size() - kSuffix.size());
    int wave = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), wave);
    // The number must fill the whole gap: "savefile12a.xml" stops at the "a", and "savefile.xml"
    // or an overflowing number sets ec, so each gives nullopt.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return wave;
}

}  // namespace ps
