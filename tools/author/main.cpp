// pentashot-author: authoring commands over the game's content, e.g.
//   pentashot-author snapshot --check build/StreamingAssets
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

namespace {
void PrintHelp(std::ostream& out) {
    out << "usage: pentashot-author COMMAND [ARGS]\n\ncommands:\n";
    for (const ps::author::Command& c : ps::author::Commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for goes to standard output with exit code 0. A missing command is a
    // mistake, so the same text goes to standard error with exit code 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    // The command gets the arguments after its own name, and its result becomes the exit code of
    // the process.
    for (const ps::author::Command& c : ps::author::Commands())
        if (c.name == args[0])
            return c.run(std::span<const std::string>(args).subspan(1), std::cout, std::cerr);
    std::cerr << "pentashot-author: unknown command '" << args[0] << "'\n";
    PrintHelp(std::cerr);
    return 2;
}
