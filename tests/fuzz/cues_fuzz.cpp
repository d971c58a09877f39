// Any bytes as the cue file: the table is replaced whole or not at all, and a refusal is a ContentError
// naming the file, which the room also keeps for the game to fail its run with.
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.h"
#include "fuzz_world.h"
#include "platform/audio/audio_system.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld().SetPrintLevel(eng::LogLevel::Error);
    static eng::AudioSystem audio;
    const auto file = fuzz::WriteInput("cues.json", data, size);
    try {
        audio.LoadCues(file);
        if (!audio.cueFileError().empty()) std::abort();
    } catch (const eng::ContentError& e) {
        if (std::string(e.what()).find("cues.json") == std::string::npos) std::abort();
        if (audio.cueFileError() != e.what()) std::abort();
    }
    return 0;
}
