// The sub-commands of pentashot-author. Each one is a function over its own arguments (the words after
// its name) that prints what it finds and returns the process exit status: 0 done, 1 problems found,
// 2 wrong usage or setup.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace ps::author {

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments, for the help text
    std::string_view summary;
    std::string_view details;  // the rest of its help: what each flag does
    int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

// The table main dispatches on; add a sub-command by adding its line (commands.cpp).
std::span<const Command> Commands();

// "usage: pentashot-author NAME USAGE", the summary and the details: what `NAME --help` prints.
void PrintUsage(std::string_view name, std::ostream& out);

// Where the build keeps the waves the game ships with. A tool writes there only when asked (--shipped, or
// that folder given as --out), and then takes the build's stamp away, so the next build writes the
// shipped waves again.
std::filesystem::path ShippedWavesFolder();
void ForgetShippedWavesIfWritten(const std::filesystem::path& folder);

// A depfile for the build: `target` depends on every file of the content folders a wave is built from
// (level tables and bands, layouts and coin patterns, templates, pictures).
bool WriteWaveDepfile(const std::filesystem::path& depfile, const std::filesystem::path& target,
                      const std::filesystem::path& contentDir);

int RunSnapshot(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunGenerate(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunBalance(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunLayouts(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunTune(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunWaves(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace ps::author
