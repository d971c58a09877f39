/*
 * Rebuilds the conditions a recorded level started under, steps the engine through the recorded
 * frames and compares the ending with the claimed one. Cheap checks on the record come first, so a
 * mismatched one is refused before a world is built. Store values, clock, run ticket, input and ad
 * outcomes are all put in place before the level opens. During the run the scripted ads report any
 * departure from the record as a fault, and the first one ends the replay. Refusals and exceptions
 * alike come back as an unverified verdict with a reason.
 */
#include "verify/replay.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "bot/autoplayer.h"
#include "flow/flow_services.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "online/online_settings.h"
#include "platform/app/engine.h"
#include "platform/core/files.h"
#include "platform/store/key_value_store.h"
#include "play/game_manager.h"
#include "play/run_recorder.h"
#include "proof/content_version.h"
#include "verify/scripted_ads.h"

namespace ps {
namespace {

// Counts this thread's work alone, so replays on other threads do not eat into its limit. Only
// differences between two readings taken on the same thread mean anything.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A data folder of the replay's own, gone with it: never the player's, never another replay's.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device entropy;
        path_ = std::filesystem::temp_directory_path() /
                ("pentashot-replay-" + std::to_string(entropy()) + std::to_string(entropy()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Leaves every other field at its default: a replay refused halfway reports 0 frames, 0 coins and
// no win, not the state it had reached.
ReplayVerdict Refused(std::string reason) {
    ReplayVerdict v;
    v.reason = std::move(reason);
    return v;
}

// Why the record cannot be replayed here at all, or "".
std::string WhyNotReplayable(const RunRecord& record, const ReplaySetup& setup, const ReplayLimits& limits) {
    // Content and build must match exactly, since other rules or data could make the same input
    // end differently.
    if (record.contentVersion != setup.contentVersion)
        return "the record was played on content " + record.contentVersion + ", this verifier has " +
               setup.contentVersion;
    if (record.buildId != setup.buildId)
        return "the record was played by build " + record.buildId + ", this verifier is " + setup.buildId;
    if (limits.issued && (record.runId != limits.issued->runId || record.seed != limits.issued->seed))
        return "the record names run " + record.runId + " and its seed, not the run that was issued";
    // The limit itself is allowed: with the default of 60 * 60 * 30 = 108000 frames, 108000 pass
    // and 108001 are refused.
    if (record.frames > limits.maxFrames)
        return "the record's " + std::to_string(record.frames) + " frames are over the limit of " +
               std::to_string(limits.maxFrames);
    // Ready or displayed ads do not count here, only rewards given by the rewarded unit.
    const auto rewards = std::count_if(record.ads.begin(), record.ads.end(), [](const RecordedAd& a) {
        return a.unit == AdUnit::Rewarded && a.outcome == AdNote::Rewarded;
    });
    if (rewards > GameManager::kMovesVideosPerLevel)
        return "the record has " + std::to_string(rewards) + " rewarded ads; a level gives at most " +
               std::to_string(GameManager::kMovesVideosPerLevel);
    // The binary search below needs these keys sorted. Checking them keeps a record from setting
    // up stored values that have no bearing on a level.
    const std::vector<std::string> readable = LevelStartKeys(record.level);
    for (const auto& [key, value] : record.startingStore)
        if (!std::binary_search(readable.begin(), readable.end(), key))
            return "the record sets \"" + key + "\", which a level does not read";
    return "";
}

// Reads like "won, 5 waves, 120 coins, 3 moves left"; both sides of a mismatch are worded this
// way.
std::string Describe(const RunResult& r) {
    return std::string(r.won ? "won" : "lost") + ", " + std::to_string(r.wavesCleared) + " waves, " +
           std::to_string(r.coins) + " coins, " + std::to_string(r.movesLeft) + " moves left";
}

}  // namespace

// The folders are settled before the version is computed, so the version describes the files that
// will really be replayed.
ReplaySetup ReplaySetup::Of(std::filesystem::path contentDir, std::filesystem::path wavesDir) {
    ReplaySetup s;
    s.contentDir = contentDir.empty() ? eng::Paths::DefaultContent() : std::move(contentDir);
    s.wavesDir = wavesDir.empty() ? eng::Paths::DefaultStreamingAssets() : std::move(wavesDir);
    s.contentVersion = ContentVersion(s.contentDir, s.wavesDir);
    s.buildId = BuildId();
    return s;
}

ReplayVerdict ReplayRun(const RunRecord& record, const ReplaySetup& setup, const ReplayLimits& limits) {
    if (std::string why = WhyNotReplayable(record, setup, limits); !why.empty()) return Refused(why);
    const double cpuStart = ThreadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    // Declared outside the try block, so the engine built inside it is destroyed before its data
    // folder is removed.
    ScratchFolder data;
    try {
        eng::EngineOptions options;
        options.headless = true;
        options.video = eng::VideoService::Null;
        options.audio = eng::AudioService::Silent;
        options.clock = eng::ClockService::Fixed;
        // The recorded seed and a fixed clock take chance and real time out of the run.
        options.seed = record.seed;
        options.level = record.level;
        options.dataDir = data.path();
        options.storeInMemory = true;
        // Shared between replays of this setup, unlike the data folder and the in-memory store,
        // which belong to this one.
        options.sharedFiles = setup.files;
        options.contentDir = setup.contentDir;
        options.streamingDir = setup.wavesDir;
        // Declared before the engine: the level's controller ends its run (and calls the listener) when
        // the engine goes, too.
        std::optional<RunRecord> replayed;
        std::unique_ptr<eng::Engine> engine = BuildGameEngine(options);
        eng::World& world = engine->world();
        world.SetPrintLevel(eng::LogLevel::Error);
        // A replay talks to no server, whatever the environment says.
        if (OnlineSettings* online = OnlineSettings::Find(world)) online->serverUrl.clear();

        eng::KeyValueStore& store = eng::PlayerPrefs::Of(world);
        // The keys were checked above. They are set before the level opens, so that it finds the
        // player's values when it starts.
        for (const auto& [key, value] : record.startingStore)
            store.SetInt(key, value);
        eng::Time::Clock& clock = eng::Time::Of(world);
        // The level starts from the recorded clock, including the part of a fixed step left over,
        // rather than from wherever building the engine left it.
        clock.time = record.clock.time;
        clock.unscaledTime = record.clock.unscaledTime;
        clock.fixedTime = record.clock.fixedTime;
        clock.timeScale = record.clock.timeScale;
        world.SetFixedAccumulator(record.clock.fixedAccumulator);

        RunSession& session = RunSession::Of(world);
        session.SetContentVersion(setup.contentVersion);
        // Gives the run the recorded id and seed, so the run played here goes by the same ticket.
        session.SetNextTicket(RunTicket{record.runId, record.seed});
        std::vector<eng::ScriptedInput> script;
        script.reserve(record.events.size());
        for (const RecordedEvent& e : record.events)
            script.push_back({e.frame, e.event});
        engine->ScriptInput(std::move(script));
        // The level is told of ads what the player's game was told, when it was told: no ad is played.
        FlowServices& flow = FlowServices::Of(world);
        // The reference is taken before ownership moves to the flow services; it stays usable
        // below as long as they keep this service installed.
        auto scriptedAds = std::make_unique<ScriptedAdsService>(world, flow.settings(), record.ads);
        ScriptedAdsService& ads = *scriptedAds;
        flow.UseAds(std::move(scriptedAds));

        // Comes after all the set-up above, because opening the level may already read the store,
        // the clock or the ads.
        if (!GameApp::OpenLevelIn(world, record.level))
            return Refused("level " + std::to_string(record.level) + " does not open here");

        if (!record.autoplayer.empty()) {
            // It looks on as it played, its pointer off: its queries fall where they fell.
            auto* bot = world.CreateObject("Autoplayer")->AddComponent<Autoplayer>();
            // The default profile is what the component already has, so only another name is
            // loaded from the file.
            if (record.autoplayer != BotProfile{}.name)
                bot->profile = LoadBotProfile(world.content().directory() / "Levels/BotProfiles.json",
                                              record.autoplayer);
        }
        ReplayVerdict v;
        // Only the first finished run is kept. The listener may be called while the engine is
        // being destroyed, so it must not touch v, which is declared after the engine and is gone
        // by then.
        session.Listen([&](const FinishedRun& run) {
            if (!replayed) replayed = run.record;
        });
        // Stops at the recorded frame count or as soon as a run finishes, whichever comes first,
        // so framesRun cannot exceed record.frames.
        while (v.framesRun < record.frames && !replayed) {
            engine->Step();
            ++v.framesRun;
            if (!ads.fault().empty()) return Refused("the replay's ads: " + ads.fault());
            // The clocks are read on every 64th frame to keep their cost down, so a replay can
            // overrun by up to 63 frames before it is stopped. With the default limit of 20, it is
            // refused above 20 s of CPU time or 40 s of wall time.
            if (v.framesRun % 64 == 0) {
                double cpu = ThreadCpuSeconds() - cpuStart;
                double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                if (cpu > limits.maxSeconds || wall > 2 * limits.maxSeconds)
                    return Refused("the replay ran out of time after " + std::to_string(v.framesRun) +
                                   " frames");
            }
        }
        // Ad outcomes left over show that the level asked for fewer ads than the record holds,
        // which no check during the run could tell.
        ads.CheckAllUsed();
        if (!ads.fault().empty()) return Refused("the replay's ads: " + ads.fault());
        GameManager* gm = world.FindObjectOfType<GameManager>();
        if (gm == nullptr) return Refused("the level has no level controller");
        if (!gm->waveError().empty()) return Refused("the level stopped: " + gm->waveError());
        // If no finish was reported within the recorded frames, the level's state at that point is
        // compared instead.
        const RunResult result = replayed ? replayed->result : gm->runResult();
        v.won = result.won;
        v.wavesCleared = result.wavesCleared;
        v.coins = result.coins;
        v.movesLeft = result.movesLeft;
        // A win must also fall on the recorded frame: won at 4800 against a record of 5000 gives a
        // reason even when the results are equal.
        if (result.won && v.framesRun != record.frames)
            v.reason = "the replay was won at frame " + std::to_string(v.framesRun) + ", the record says " +
                       std::to_string(record.frames);
        else if (result != record.result)
            v.reason =
                "the replay ended " + Describe(result) + "; the record claims " + Describe(record.result);
        // Derived from the reason alone, so the two cannot disagree.
        v.verified = v.reason.empty();
        return v;
    } catch (const std::exception& e) {
        // Anything thrown while building or stepping the engine becomes a verdict, so one bad
        // record does not end the caller's whole batch.
        return Refused(std::string("the replay failed: ") + e.what());
    }
}

}  // namespace ps
