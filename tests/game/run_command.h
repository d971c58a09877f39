// Runs one of the game's executables as a separate process and collects its standard output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace ps::test {

struct ProcessResult {
    int status;
    std::string out;
};

// `withErrors` collects the standard error too, after the output.
inline ProcessResult RunCommand(const std::string& binary, const std::string& flags,
                                bool withErrors = false) {
    std::string command = binary + " " + flags + (withErrors ? " 2>&1" : " 2>/dev/null");
    ProcessResult r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr)
        r.out += buffer.data();
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace ps::test
