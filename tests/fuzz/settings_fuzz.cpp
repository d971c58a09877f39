// Any bytes as the data folder's settings.json: the reader never crashes and refuses only with a
// ContentError naming the file.
#include <cstdint>
#include <cstdlib>

#include "flow/deployment_settings.h"
#include "fuzz_file.h"
#include "fuzz_world.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld().SetPrintLevel(eng::LogLevel::Error);
    const auto file = fuzz::WriteInput(ps::kDeploymentSettingsFile, data, size);
    try {
        ps::LoadDeploymentSettings(file.parent_path());
    } catch (const eng::ContentError& e) {
        if (std::string(e.what()).find("settings.json") == std::string::npos) std::abort();
    }
    return 0;
}
