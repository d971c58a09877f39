/*
 * Loads the settings record from the data folder and copies its ad values into the form the local
 * ads service takes. A new record already holds the defaults, so the same object is what gets
 * written when the file is absent and what the JSON is read over when it exists.
 */
#include "flow/deployment_settings.h"

#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/records.h"

namespace ps {

LocalAdSettings DeploymentSettings::LocalAds(bool headless, std::uint64_t seed) const {
    LocalAdSettings s;
    s.fillRate = adFillRate;
    s.failFirstLoads = adFailFirstLoads;
    s.displayFailureRate = adDisplayFailureRate;
    s.earlyCloseRate = adEarlyCloseRate;
    s.adSeconds = adSeconds;
    s.loadSeconds = adLoadSeconds;
    s.autoClose = headless;
    s.seed = seed;
    return s;
}

DeploymentSettings LoadDeploymentSettings(const std::filesystem::path& dir) {
    DeploymentSettings settings;
    const std::filesystem::path file = dir / kDeploymentSettingsFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // An empty folder path gives defaults in memory only. A failed write costs a warning, and
        // the defaults are still returned.
        if (!dir.empty()) {
            std::filesystem::create_directories(dir, ec);
            if (!eng::Files::WriteText(file, eng::RecordToJson(settings).dump(2) + "\n"))
                eng::Debug::LogWarning("settings: could not write the defaults to " + file.string());
        }
        return settings;
    }
    eng::RecordFromJson(eng::Content::ReadJsonFile(file), settings, file.string());
    return settings;
}

}  // namespace ps
