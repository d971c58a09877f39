// The sub-commands of pentashot-author. Each one is a function over its own arguments (the words after
// its name) that prints what it finds and returns the process exit status: 0 done, 1 problems found,
// 2 wrong usage or setup.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace ps::author {

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments, for the help text
    std::string_view summary;
    int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

// The table main dispatches on; add a sub-command by adding its line (commands.cpp).
std::span<const Command> Commands();

int RunSnapshot(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunGenerate(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunBalance(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunLayouts(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunWaves(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace ps::author
