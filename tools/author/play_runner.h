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

// One result per spec, in the specs' order; a play that ends without its line (a crash, a bad wave) is
// nullopt. Progress goes to `err`. Throws std::runtime_error when the game cannot be started.
std::vector<std::optional<PlayResult>> RunPlays(const PlaySettings& settings,
                                                const std::vector<PlaySpec>& plays, std::ostream& err);

// "A-B", "N" or a comma list of both: "1-10,20,145"; sorted, without repeats.
bool ParseLevels(const std::string& text, std::vector<int>& levels);

// The game binary beside this tool.
std::filesystem::path DefaultGame();

}  // namespace ps::author
