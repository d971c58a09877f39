/*
 * Plays one run in a temporary folder of its own, reads the record file back as bytes and removes
 * the folder.
 */
#include "verify/autoplay_record.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "flow/ads/local_ads_service.h"
#include "flow/flow_services.h"
#include "game/game_app.h"

namespace ps {

std::string RecordAutoplayRun(const AutoplayRun& run) {
    std::random_device entropy;
    // The process id and a random number keep runs apart, in one process or in several.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("pentashot-autoplay-record-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
    eng::EngineOptions options;
    options.headless = true;
    options.level = run.level;
    options.autoplay = true;
    options.seed = run.seed;
    options.botProfile = run.bot;
    options.botWatchesVideos = run.watchesVideos;
    options.dataDir = dir / "data";
    options.streamingDir = run.wavesDir;
    options.recordOut = dir / "run.rec";
    {
        // The app is gone before the file is read, so anything it still writes while closing is
        // included.
        GameApp app(options);
        app.engine().world().SetPrintLevel(eng::LogLevel::Error);
        if (run.closesAdsByHand)
            static_cast<LocalAdsService&>(FlowServices::Of(app.engine().world()).ads()).settings().autoClose =
                false;
        app.Autoplay();
    }
    std::ifstream in(options.recordOut, std::ios::binary);
    // A file that was never written reads as an empty string.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // With an error code, a failed clean-up does not throw and the record is still returned.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return bytes;
}

}  // namespace ps
