// Any bytes as the data folder's window.json: the window opens at a size above zero or at the default,
// never crashes.
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.h"
#include "fuzz_world.h"
#include "platform/core/log.h"
#include "platform/render/window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld().SetPrintLevel(eng::LogLevel::Error);
    const auto file = fuzz::WriteInput("window.json", data, size);
    if (auto placement = eng::LoadWindowPlacement(file)) {
        if (placement->width <= 0 || placement->height <= 0) std::abort();
        eng::ClampToDisplays(*placement, {{0, 0, 1920, 1080}}, 405, 720);
    }
    return 0;
}
