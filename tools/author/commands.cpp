#include "commands.h"

#include <array>

namespace ps::author {

std::span<const Command> Commands() {
    static constexpr std::array kCommands = {
        Command{"snapshot", "--check DIR [--content DIR] [--tables FILE | --no-tables]",
                "check every wave snapshot file in DIR: well-formed, every template exists, every tag known, "
                "a brick in every wave, and a file for every wave the level tables number",
                &RunSnapshot},
        Command{"waves", "[--out DIR] [--seed N] [--content DIR]",
                "build every wave of the level tables from the layout files and write their snapshot files",
                &RunWaves},
    };
    return kCommands;
}

}  // namespace ps::author
