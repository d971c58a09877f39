// pentashot-author: authoring commands over the game's content, e.g.
//   pentashot-author snapshot --check build/StreamingAssets
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

namespace {
void PrintHelp(std::ostream& out) {
    out << "usage: pentashot-author COMMAND [ARGS]   (COMMAND --help for its flags)\n\ncommands:\n";
    for (const ps::author::Command& c : ps::author::Commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
}

// The bare word counts as a call for help only in first place; after a command it is passed on as
// an ordinary argument.
bool AsksForHelp(const std::string& a) {
    return a == "--help" || a == "-h" || a == "help";
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || AsksForHelp(args[0])) {
        // Help that was asked for is normal output with exit code 0. A call without arguments is a
        // usage error, so the same text goes to the error stream with code 2.
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    for (const ps::author::Command& c : ps::author::Commands()) {
        if (c.name != args[0]) continue;
        std::span<const std::string> rest = std::span<const std::string>(args).subspan(1);
        // Looked for before the command runs, so help works even beside wrong or incomplete
        // arguments.
        if (std::any_of(rest.begin(), rest.end(),
                        [](const std::string& a) { return a == "--help" || a == "-h"; })) {
            ps::author::PrintUsage(c.name, std::cout);
            return 0;
        }
        return c.run(rest, std::cout, std::cerr);
    }
    std::cerr << "pentashot-author: unknown command '" << args[0] << "'\n";
    PrintHelp(std::cerr);
    return 2;
}
