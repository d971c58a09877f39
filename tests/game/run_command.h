// Runs one of the game's executables as a separate process and collects its standard output and error.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ps::test {

struct ProcessResult {
    // Exit code from 0 to 255, or -1 when the pipe could not be opened or the shell did not exit
    // normally.
    int status;
    std::string out;
    std::string err;
};

inline ProcessResult RunCommand(const std::string& binary, const std::string& flags) {
    char errName[] = "/tmp/pentashot-run-XXXXXX";
    // Only the unique name is needed, since the shell reopens the file by that name for the
    // command's standard error.
    int errFile = mkstemp(errName);
    if (errFile >= 0) close(errFile);
    std::string command = binary + " " + flags + " 2>" + (errFile >= 0 ? errName : "/dev/null");
    ProcessResult r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    std::array<char, 4096> buffer;
    // A line over 4095 characters arrives in several pieces, which appending joins again.
    while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr)
        r.out += buffer.data();
    // Waits for the command to end, so its error file is complete before being read below.
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (errFile >= 0) {
        std::ifstream in(errName, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(errName);
    }
    return r;
}

}  // namespace ps::test
