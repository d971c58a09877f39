/*
 * Holds the table that ties each sub-command's name and help texts to the function that runs it.
 * The caller gets a read-only view of the table and calls the entry's function pointer with the
 * remaining arguments.
 */
#include "commands.h"

#include <array>

namespace ps::author {

std::span<const Command> Commands() {
    // The storage must be static because the returned span only points at it; a local array would
    // be gone after the return. The array's size is deduced from the entries, so a new one needs
    // no count changed. The option texts are plain help and are not used for parsing here, so they
    // have to be kept in step with each command by hand.
    static constexpr std::array kCommands = {
        Command{"snapshot", "--check DIR [--content DIR] [--tables FILE | --no-tables]",
                "check every wave snapshot file in DIR: well-formed, every template exists, every tag known, "
                "a brick in every wave, and a file for every wave the level tables number",
                &RunSnapshot},
        Command{"waves", "[--out DIR] [--seed N] [--content DIR]",
                "build every wave of the level tables from the layout files and write their snapshot files",
                &RunWaves},
        Command{
            "generate", "[--out DIR] [--seed N] [--content DIR] [--level N] [--check]",
            "build every wave of the generator's band table (content/Levels/LevelGenerator.json) and write "
            "their snapshot files; --check validates tables, coin patterns and the written waves",
            &RunGenerate},
        Command{"balance", "[--levels A-B] [--plays N] [--jobs J] [--waves DIR] [--out DIR] [--seed S]",
                "play every level N times with the autoplayer and write the win rates (JSON, CSV, PNG); "
                "fails when a level is under its band's target",
                &RunBalance},
        Command{"layouts", "(--rect WxH | --shape FILE) [--variants N] [--seed S] [--out FILE] [--count]",
                "fill an outline with distinct pentominoes by exact cover and write the tilings as a layout "
                "file, "
                "or count them",
                &RunLayouts},
    };
    return kCommands;
}

}  // namespace ps::author
