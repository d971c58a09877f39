// Plays levels with the game's own autoplayer, each play in its own process with its own seed and its own
// player store, a number of processes at a time: what the balance report and the tuner both measure with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "balance_report.h"

namespace ps::author {

struct PlaySettings {
    std::filesystem::path game, waves, content;
    std::string profile;
    int jobs = 8;
};

struct PlaySpec {
    int level = 0;
    std::uint64_t seed = 0;
};

// The flags balance and tune share: which levels, how many plays from which seed on how many processes,
// with which game, waves, content and skill profile.
struct PlayFlags {
    std::vector<int> levels;  // default: every map level
    int plays = 10;
    int jobs = 8;
    std::uint64_t seed = 1;
    std::filesystem::path waves, content, game;  // default: the build's waves and game, the source content
    std::string profile;                         // default: the one the curve is for
    PlayFlags();
};
// Reads `flag` with its `value` into `flags` when it is one of theirs: nullopt when it is not, else
// whether the value is good.
std::optional<bool> ReadPlayFlag(const std::string& flag, const std::string& value, PlayFlags& flags);

// One result per play asked for, in the order asked; a play that ends without its line (a crash, a bad wave)
// is nullopt. Progress goes to `err`. Throws std::runtime_error when the game cannot be started.
std::vector<std::optional<PlayResult>> RunPlays(const PlaySettings& settings,
                                                const std::vector<PlaySpec>& plays, std::ostream& err);

// "A-B", "N" or a comma list of both: "1-10,20,145"; sorted, without repeats.
bool ParseLevels(const std::string& text, std::vector<int>& levels);

// The game binary beside this tool.
std::filesystem::path DefaultGame();

}  // namespace ps::author
