// For readers that take a file: the fuzzer's bytes written to one file in a folder of this process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The folder lives as long as the process and goes with it.
struct InputFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pentashot-fuzz-" + std::to_string(::getpid()));
    InputFolder() { std::filesystem::create_directories(path); }
    ~InputFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline std::filesystem::path WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    static const InputFolder folder;
    const std::filesystem::path file = folder.path / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file;
}

}  // namespace fuzz
