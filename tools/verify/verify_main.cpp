// pentashot-verify: replays pending claims of level runs and writes their verdicts and grants.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "claim_replayer.h"
#include "level_player.h"
#include "server/common/flag_table.h"
#include "server/common/stop_signals.h"
#include "verifier.h"

namespace {

using T = server::FlagTable<verify::VerifierConfig>;

// Ties each flag to a field of VerifierConfig, with the range allowed for numbers. The daily-cap
// range starts at 0, so the default of -1, which means the servers' own cap, stands only when the
// setting is left out.
const T& Table() {
    static const T table{{
        {"database", T::Text(&verify::VerifierConfig::database)},
        {"data-dir", T::Text(&verify::VerifierConfig::dataDir)},
        {"content", T::Text(&verify::VerifierConfig::contentDir)},
        {"waves", T::Text(&verify::VerifierConfig::wavesDir)},
        {"threads", T::Number(&verify::VerifierConfig::threads, 1, 256)},
        {"lease-ms", T::Number(&verify::VerifierConfig::leaseMs, 100, 3600000)},
        {"poll-ms", T::Number(&verify::VerifierConfig::pollMs, 1, 60000)},
        {"daily-cap", T::Number(&verify::VerifierConfig::dailyGrantCap, 0, 1LL << 40)},
        {"max-record", T::Number(&verify::VerifierConfig::maxRecordBytes, 256, 16LL << 20)},
        {"max-replay-ms", T::Number(&verify::VerifierConfig::maxReplayMs, 1, 3600000)},
        {"max-frames", T::Number(&verify::VerifierConfig::maxFrames, 1, 1LL << 31)},
        {"frame-slack-s", T::Number(&verify::VerifierConfig::frameSlackSeconds, 0, 86400)},
        {"clock-offset",
         T::Number(&verify::VerifierConfig::clockOffsetSeconds, -100LL * 365 * 86400, 100LL * 365 * 86400)},
    }};
    return table;
}

// The defaults quoted here are typed by hand and have to be changed together with those in
// VerifierConfig: 108000 frames, for example, is 60 * 60 * 30 there.
const char* kHelp =
    R"(pentashot-verify: plays claimed level runs again and pays the wins that replay as claimed.

  --database URL      postgresql://... the server's PostgreSQL (any number of verifiers share its queue)
  --data-dir DIR      else the folder of the server's SQLite database (one verifier beside the server)
  --content DIR       the game's content folder the records are replayed on (default the build's)
  --waves DIR         the wave files shipped with it (default the build's StreamingAssets)
  --threads N         replays at once (default 4)
  --lease-ms N        how long a claim taken is held before another verifier may take it (default 30000)
  --poll-ms N         how long an idle thread waits before asking again (default 100)
  --daily-cap N       verified level-win points an account can be granted per UTC day, instead of
                      the servers' --daily-cap (by default read from the database they share)
  --max-record BYTES  largest record replayed (default 65536)
  --max-replay-ms N   CPU time one replay may take, and twice that of the wall clock (default 5000)
  --max-frames N      frames one record may hold (default 108000, half an hour)
  --frame-slack-s S   a record's frames (60 a second) may last this many seconds more than the time
                      from its run's issue to its claim (default 5); an upper bound only, as a ticket
                      from the offline stock is issued long before its level starts
  --clock-offset S    shift the clock by S seconds (tests)
  --config FILE       JSON object with any of these keys; flags win
  --help              this text

SIGTERM or SIGINT stops it after the replays in progress; a claim cut off by a kill is taken again when
its lease runs out.
)";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    verify::VerifierConfig config;
    server::FlagsRead read = server::ReadFlags(Table(), args, config);
    // Help is answered before errors, so asking for it succeeds even if another flag is wrong.
    if (read.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!read.error.empty()) {
        std::fprintf(stderr, "pentashot-verify: %s\n", read.error.c_str());
        return 2;
    }
    // A new thread inherits the signal mask of the thread that creates it, so the stop signals are
    // blocked before the verifier starts its workers.
    const sigset_t stopSignals = server::BlockStopSignals();
    // Hashing the content costs more than a replay: once, at the start.
    ps::ReplaySetup setup = ps::ReplaySetup::Of(config.contentDir, config.wavesDir);
    verify::ReplayOptions options;
    // ReplayClaim compares this version with the record's and refuses a mismatch before the level
    // is played.
    options.contentVersion = setup.contentVersion;
    options.maxRecordBytes = static_cast<std::size_t>(config.maxRecordBytes);
    // The same frame limit bounds both decoding and replay. The flag allows at most 2^31, which
    // fits the 32-bit field.
    options.recordLimits.maxFrames = static_cast<std::uint32_t>(config.maxFrames);
    options.frameSlackSeconds = config.frameSlackSeconds;
    // The player takes seconds, so 5000 ms becomes 5.0. The lease is a separate setting that must
    // stay longer than a replay; raise both together.
    verify::LevelPlayer play =
        verify::MakeLevelPlayer(setup, {config.maxFrames, static_cast<double>(config.maxReplayMs) / 1000});
    try {
        // The connection is closed again at once, as each worker opens its own. Inside Run a
        // failed connection is only printed and retried, so a wrong address would repeat without
        // end instead of exiting with 1.
        verify::OpenDatabase(config);  // a wrong address is said once, at the start
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot-verify: %s\n", e.what());
        return 1;
    }
    // The workers call this at the same time and it refers to options and play in main, so neither
    // may change or go away while Run is active.
    verify::Verifier verifier(config, [&](const server::proof::PendingClaim& claim) {
        return verify::ReplayClaim(claim, options, play);
    });
    std::atomic<bool> stop{false};
    std::printf("{\"verifying\":true,\"threads\":%d,\"contentVersion\":\"%s\"}\n", config.threads,
                options.contentVersion.c_str());
    // Output to a pipe or file is buffered in full, and without the flush a waiting parent process
    // would not see this line while the verifier runs.
    std::fflush(stdout);
    long long written = 0;
    server::ServeUntilStopped(
        stopSignals,
        [&] {
            // Run returns only after its threads have joined. A worker looks at stop between
            // claims, so a replay in progress is finished first, and an idle worker notices after
            // its poll wait.
            written = verifier.Run(stop);
            return true;
        },
        [&] { stop = true; });
    std::fprintf(stderr, "pentashot-verify: stopped after %lld verdicts\n", written);
    return 0;
}
