/*
 * Holds the table of sub-commands with their help text, and the helpers for the folder of shipped
 * waves that wave-writing commands share. A table entry ties a name to its usage strings and to
 * the function that runs it; PrintUsage reads the same table, so help and dispatch cannot drift
 * apart. The wave helpers work on files only: one drops the build's stamp when a command is about
 * to write into the shipped folder, the other lists the content files the waves depend on in a
 * form a build tool can read. Nothing here keeps state between calls.
 */
#include "commands.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <ostream>
#include <vector>

namespace ps::author {

// The span points into a static constexpr array, so it stays valid for the whole run and callers
// may keep it. The array's length is deduced from its entries, so a new command needs no count
// changed. Each details string has to end in a newline of its own, because PrintUsage adds none
// after it.
std::span<const Command> Commands() {
    static constexpr std::array kCommands = {
        Command{"snapshot", "--check DIR [--content DIR] [--tables FILE | --no-tables]",
                "check every wave snapshot file in DIR: well-formed, every template exists, every tag known, "
                "a brick in every wave, and a file for every wave the level tables number",
                "  --tables FILE: the level tables to count the waves by (default: the content's);\n"
                "  --no-tables: check the files only\n",
                &RunSnapshot},
        Command{"waves", "(--out DIR | --shipped) [--seed N] [--content DIR]",
                "build every wave of the level tables from the layout files and write their snapshot files",
                "  --out DIR: the folder to write savefile<N>.xml into; --shipped: the build's own folder\n"
                "  (the next build writes the shipped waves back)\n",
                &RunWaves},
        Command{
            "generate",
            "(--out DIR | --shipped) [--seed N] [--content DIR] [--level N] [--check] [--clean] "
            "[--depfile FILE]",
            "build every wave of the generator's band table (content/Levels/LevelGenerator.json), or of "
            "one level, and write their snapshot files",
            "  --out DIR: the folder to write savefile<N>.xml into; --shipped: the build's own folder\n"
            "  (the next build writes the shipped waves back);\n"
            "  --check: validate the tables, the coin patterns and the templates each band asks for first\n"
            "  (nothing is written when one is wrong), and the written waves after;\n"
            "  --clean: first remove every savefile*.xml of the folder;\n"
            "  --depfile FILE: also write the build's list of the files the waves are made from\n",
            &RunGenerate},
        Command{
            "balance",
            "[--levels A-B,C] [--plays N] [--jobs J] [--waves DIR] [--out DIR] [--content DIR] "
            "[--game PATH] [--seed S] [--curve FILE] [--profile NAME]",
            "play every level N times with the autoplayer (seeds S to S+N-1, each play its own process) "
            "and write the win rates into DIR: balance.json, balance.csv, balance.png",
            "  each level's target comes from the curve (default content/Levels/WinRateCurve.json);\n"
            "  exit 1 when a level wins none of its plays, or when the 95% interval of its win rate lies\n"
            "  wholly outside its target +- 15 points (or a play ends without a result); 2 on bad usage.\n"
            "  --profile: the autoplayer's skill profile of content/Levels/BotProfiles.json (default the "
            "one\n"
            "  the curve is for):\n"
            "    expert  follows every reflection of a path to the floor on every shot (more than a person "
            "is\n"
            "            shown), tries every degree, aims true, turns the wheel to the best colour and uses "
            "a\n"
            "            power-up from stock when no shot is worth anything: the upper bound;\n"
            "    casual  sees the preview the game draws for the shot (the aim line to its first contact; "
            "the\n"
            "            x-ray's bounces only while one is loaded) and pictures one bounce past it, tries "
            "every\n"
            "            second degree, aims with a 1.5 degree spread, turns the wheel to the best colour,\n"
            "            uses power-ups when stuck: the player the curve is designed for;\n"
            "    novice  sees the preview only, tries every fifth degree, aims with a 4 degree spread, "
            "keeps\n"
            "            the colour shown while it has a useful shot, never uses power-ups\n",
            &RunBalance},
        Command{
            "tune",
            "[--levels A-B,C] [--plays N] [--wave-seeds A,B,C] [--rounds R] [--jobs J] [--seed S] "
            "[--profile NAME] [--dry-run]",
            "set each level's moves, ammunition and brick numbers in content/Levels/LevelTables.json so that "
            "the curve's profile wins it as often as content/Levels/WinRateCurve.json asks, whatever waves "
            "it gets",
            "  the waves are generated with each of the wave seeds (default 1,2,3; the build ships seed 1)\n"
            "  and every level is played N times (default 20) on each, with the highest move budget of\n"
            "  content/Levels/TuningRanges.json; a play that won within M moves would have won with M, so\n"
            "  the tuned budget is the least whose share of wins reaches the target. A level that needs\n"
            "  more than the highest budget gets one marble more of each colour (up to the ammunition\n"
            "  range), else bricks one lower; one that needs fewer than the lowest gets bricks one higher,\n"
            "  else one marble less; and is played again, R rounds at most (default 4). Levels share a band\n"
            "  of the tables until one of them changes. Exit 1 when a level cannot reach its target within\n"
            "  the ranges; --dry-run prints the table and writes nothing\n",
            &RunTune},
        Command{"layouts", "(--rect WxH | --shape FILE) [--variants N] [--seed S] [--out FILE] [--count]",
                "fill an outline with distinct pentominoes by exact cover and write the tilings as a layout "
                "file, or count them",
                "  --shape FILE: rows of the outline, '#' a cell to fill, '.' a hole (at most 60 cells);\n"
                "  --variants N: pick N tilings (in an order shuffled by --seed) and write them as a layout\n"
                "  file; --count [--limit N] [--threads T]: print how many tilings there are (up to N), "
                "counted on\n"
                "  T threads (default every core)\n",
                &RunLayouts},
    };
    return kCommands;
}

// Finds the command by a linear search on its exact name. A name that is not in the table prints
// nothing and reports no error, so the literal a command passes for itself, such as "generate",
// must match its entry above letter for letter.
void PrintUsage(std::string_view name, std::ostream& out) {
    for (const Command& c : Commands())
        if (c.name == name)
            out << "usage: pentashot-author " << c.name << " " << c.usage << "\n  " << c.summary << "\n"
                << c.details;
}

// The path is a macro fixed when the tool is compiled, so a built tool keeps pointing at the build
// folder it was configured with, whatever directory it is started from.
std::filesystem::path ShippedWavesFolder() {
    return PENTASHOT_BUILD_STREAMING_DIR;
}

// Compares the folders as file system entries rather than as text, so a relative path or a link to
// the shipped folder is recognised too. The folder must already exist: for a missing one the
// comparison fails, the result is false and the stamp stays. Callers therefore create their output
// folder first. A stamp that is already gone is no error.
void ForgetShippedWavesIfWritten(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::equivalent(folder, ShippedWavesFolder(), ec)) return;
    // The stamp the build's wave step leaves (tools/CMakeLists.txt).
    std::filesystem::remove(ShippedWavesFolder() / "waves.stamp", ec);
}

// Collects the input paths, sorts them and writes a single rule, "target: input input ...", with
// one input per continued line. The target is only named, not created here. The result is false
// when the depfile cannot be opened or a write to it is seen to fail.
bool WriteWaveDepfile(const std::filesystem::path& depfile, const std::filesystem::path& target,
                      const std::filesystem::path& contentDir) {
    std::vector<std::string> inputs;
    std::error_code ec;
    // Listed only when it exists, because Make stops on a prerequisite that is missing and that no
    // rule can build.
    for (const char* top : {"project.json"})
        if (std::filesystem::is_regular_file(contentDir / top, ec))
            inputs.push_back((contentDir / top).string());
    // A folder that cannot be opened sets ec and its loop ends at once; the next folder's iterator
    // sets ec afresh, so the remaining folders are still listed. Iterating with increment(ec)
    // turns an error while walking into the end of that folder's loop instead of an exception.
    // Absolute paths keep these entries independent of the directory the build runs in.
    for (const char* folder : {"Levels", "Layouts", "Resources", "Sprites"})
        for (auto it = std::filesystem::recursive_directory_iterator(contentDir / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) inputs.push_back(std::filesystem::absolute(it->path()).string());
    // Directory iteration has no specified order, so sorting keeps the depfile the same from run
    // to run while the inputs are the same.
    std::sort(inputs.begin(), inputs.end());
    // Make's rule syntax: spaces in a path are escaped.
    auto escaped = [](std::string path) {
        for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at + 2))
            path.insert(at, "\\");
        return path;
    };
    std::ofstream out(depfile);
    // The target is escaped like the inputs, since an unescaped space would split it into two
    // targets.
    out << escaped(target.string()) << ":";
    for (const std::string& input : inputs)
        out << " \\\n  " << escaped(input);
    out << "\n";
    // Stream errors stick, so this one test also covers a file that failed to open and any earlier
    // write that failed.
    return bool(out);
}

}  // namespace ps::author
