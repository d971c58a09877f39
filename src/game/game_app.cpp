/*
 * Builds the engine, opens a scene or level, drives the run to its end and turns what went wrong
 * into an exit status. Run either opens and loops by itself or hands over to Autoplay, which plays
 * through an Autoplayer component and returns a JSON line with its status. Both ways share the
 * closing checks on the screenshot, the record, unsaved progress, the sounds and a wave error; a
 * failure in one makes the status nonzero. These checks look up their objects through engine_
 * after its loop has returned, so the engine must still be alive then.
 */
#include "game/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "bot/autoplayer.h"
#include "flow/flow_services.h"
#include "game/game_engine.h"
#include "game/screen_report.h"
#include "game/server_time.h"
#include "online/playfab_game_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/net/http_room.h"
#include "platform/render/renderer.h"
#include "platform/store/key_value_store.h"
#include "play/game_manager.h"
#include "proof/run_session.h"
#include "rules/level_data.h"

namespace ps {

GameApp::GameApp(eng::EngineOptions options) {
    engine_ = BuildGameEngine(std::move(options));
    // The game runs on the server's clock. A headless run (the tests) stays offline unless it is given a
    // server, so no run of the suite reads a server it did not start.
    const char* serverUrl = std::getenv("PENTASHOT_SERVER_URL");
    if (!engine_->options().headless || (serverUrl && *serverUrl))
        UseServerTime(*engine_, ServerTimeAddresses(FlowServices::Of(engine_->world()).settings()));
    renderer_ = engine_->world().GetSystem<eng::Renderer>();
    // An empty variable counts as unset. The report is added after the rooms BuildGameEngine made,
    // so it comes last in their order.
    if (const char* report = std::getenv("PENTASHOT_SCREEN_REPORT"); report && *report)
        engine_->AddSystem(std::make_unique<ScreenReport>(engine_->world(), *renderer_, report));
}

GameApp::~GameApp() = default;

bool GameApp::OpenLevel(int levelNumber) {
    return OpenLevelIn(engine_->world(), levelNumber);
}

bool GameApp::OpenLevelIn(eng::World& world, int levelNumber) {
    // The long-lived services, as the splash scene makes them; the level scene's own copies remove
    // themselves.
    LevelData* data = world.Instantiate("Services/Services", {}, {}) ? LevelData::Instance(world) : nullptr;
    // Null covers both a services template that could not be instantiated and one that left no
    // LevelData instance.
    if (data == nullptr) return false;
    world.Instantiate("Services/Ads", {}, {});
    world.Instantiate("Services/Online", {}, {});
    // The level map's opening, without its heart: designers and tests open any level.
    if (data->OpenLevel(levelNumber, LevelEntry::Free, nullptr) != LevelOpening::Opened) {
        eng::Debug::LogError("pentashot: there is no level " + std::to_string(levelNumber) + ": " +
                             data->WhyNoLevel(levelNumber));
        return false;
    }
    // A refused number has returned by now, so the scene changes only once LevelData has accepted
    // the level.
    world.LoadScene(kLevelScene);
    return true;
}

bool GameApp::Open() {
    const auto& options = engine_->options();
    try {
        PlaceSaveWarning();
        // Tests whether a level was given, not its value: a level 0 would still go to OpenLevel
        // and be judged there.
        if (options.level) return OpenLevel(*options.level);
        engine_->world().LoadScene(options.startScene);
    } catch (const eng::ContentError& e) {
        // Only content errors become a plain false; other exceptions, such as a store error, pass
        // through to the caller.
        eng::Debug::LogError(e.what());
        return false;
    }
    return true;
}

int GameApp::Run() {
    const auto& options = engine_->options();
    if (options.autoplay) {
        AutoplayOutcome outcome = Autoplay();
        LogOut();
        // An empty line means the run ended without a result, so nothing is printed and only the
        // status tells.
        if (!outcome.line.empty()) {
            std::printf("%s\n", outcome.line.c_str());
            std::fflush(stdout);
        }
        return outcome.status;
    }
    if (!Open()) return 1;
    int status = engine_->Run();
    LogOut();
    // The checks from here on do not return early, so one run logs all its failures. They can only
    // turn the engine's status into 1, never back to success.
    if (!WriteRecord()) status = 1;
    if (!options.screenshot.empty() && !renderer_->SaveScreenshot(options.screenshot)) status = 1;
    if (!ProgressSaved()) status = 1;
    if (!SoundsLoaded()) status = 1;
    if (GameManager* gm = LevelController(); gm != nullptr && !gm->waveError().empty()) status = 1;
    return status;
}

GameApp::AutoplayOutcome GameApp::Autoplay() {
    // The level's record, begun as it opens, names who plays it.
    const auto& options = engine_->options();
    RunSession::Of(engine_->world())
        .SetAutoplayer(options.botProfile.empty() ? BotProfile{}.name : options.botProfile);
    if (!Open()) return {"", 1};
    return PlayOpenedLevel();
}

void GameApp::LogOut() {
    PlayfabGameController* online = PlayfabGameController::Instance(engine_->world());
    auto* room = engine_->world().GetSystem<eng::net::HttpRoom>();
    if (online == nullptr || online->session() == nullptr || room == nullptr) return;
    bool done = false;
    online->LogOut([&done] { done = true; });
    // A quit waits a moment for the server, no longer: the session expires there by itself anyway.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done && std::chrono::steady_clock::now() < end) {
        // The engine's loop is over by now, so the room must be polled by hand for the reply to
        // arrive.
        room->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void GameApp::PlaceSaveWarning() {
    eng::World& world = engine_->world();
    // A null result is passed over: the game then opens without the banner.
    if (eng::GameObject* warning = world.Instantiate("Services/SaveWarning", {}, {}))
        world.DontDestroyOnLoad(warning);
}

bool GameApp::SoundsLoaded() {
    auto* audio = engine_->world().GetSystem<eng::AudioSystem>();
    // A world without an audio system counts as success, since no cue file was refused.
    if (audio == nullptr || audio->cueFileError().empty()) return true;
    eng::Debug::LogError("pentashot: the run played without its sounds: " + audio->cueFileError());
    return false;
}

bool GameApp::ProgressSaved() {
    eng::KeyValueStore& store = engine_->store();
    // A failed write is retried every few commits; give it the chance of one last retry now.
    for (int i = 0; i < 64 && store.hasUnsavedWrites(); ++i)
        store.Commit();
    // Asked again because the loop may have stopped at its 64th try with writes still pending.
    if (!store.hasUnsavedWrites()) return true;
    eng::Debug::LogError("pentashot: progress of this run could not be saved to " + store.path().string() +
                         "; the run fails");
    return false;
}

bool GameApp::WriteRecord() {
    const auto& path = engine_->options().recordOut;
    if (path.empty()) return true;
    if (GameManager* gm = LevelController()) gm->EndRun();
    const auto& run = RunSession::Of(engine_->world()).lastFinished();
    if (!run) {
        eng::Debug::LogError("pentashot: --record-out " + path.string() + ": no level run was recorded");
        return false;
    }
    // Binary mode keeps the encoded bytes unchanged, and trunc drops an older record at the same
    // path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(run->encoded.data(), std::streamsize(run->encoded.size()));
    // This one test also covers a file that did not open: the stream has failed already, the write
    // does nothing and flush leaves it failed.
    if (out.flush()) return true;
    eng::Debug::LogError("pentashot: --record-out " + path.string() + ": cannot write the file");
    return false;
}

GameManager* GameApp::LevelController() const {
    return engine_->world().FindObjectOfType<GameManager>();
}

GameApp::AutoplayOutcome GameApp::PlayOpenedLevel() {
    const auto& options = engine_->options();
    // Status 2 marks a wrong command line, as in main, and 1 a run that failed. Open has already
    // loaded the start scene when this is reached.
    if (!options.level) {
        eng::Debug::LogError("pentashot: --autoplay needs --level N");
        return {"", 2};
    }
    auto* player = engine_->world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
    if (!options.botProfile.empty()) {
        // Caught here so that a bad profile ends with status 2; left to main it would end with 1.
        try {
            player->profile = LoadBotProfile(
                engine_->world().content().directory() / "Levels/BotProfiles.json", options.botProfile);
        } catch (const std::exception& e) {
            eng::Debug::LogError(std::string("pentashot: --bot: ") + e.what());
            return {"", 2};
        }
    }
    player->watchesMovesVideo = options.botWatchesVideos;
    player->Drive(*engine_);
    // The quit check and the code after the loop test this reference before using it, because the
    // autoplayer may be gone by then.
    eng::Ref<Autoplayer> ref = player;
    auto stopped = [this] {
        GameManager* gm = LevelController();
        return gm != nullptr && !gm->waveError().empty();
    };
    engine_->SetQuitCheck(
        [this, ref, stopped] { return !ref || ref->finished() || stopped() || renderer_->quitRequested(); });
    engine_->Run();
    bool shot = options.screenshot.empty() || renderer_->SaveScreenshot(options.screenshot);
    // WriteRecord stands on the left of && so that it runs even when the screenshot failed.
    shot = WriteRecord() && shot;
    bool saved = ProgressSaved();
    bool sounds = SoundsLoaded();
    std::string line;
    bool stoppedOnWave = false;
    // Tested before the autoplayer's own result, so a wave error wins when both are present.
    if (GameManager* gm = LevelController(); gm != nullptr && !gm->waveError().empty()) {
        // A wave that cannot be played ends the run without a result to report.
        stoppedOnWave = true;
        // The dump turns the error into a quoted JSON string, so quotation marks inside it cannot
        // break the line.
        line = "{\"level\":" + std::to_string(*options.level) +
               ",\"result\":\"stopped\",\"error\":" + eng::Json(gm->waveError()).dump() + "}";
    } else if (ref && ref->finished()) {
        line = ref->result()->Json();
    } else {
        eng::Debug::LogError("pentashot: the autoplay run stopped before the level ended");
        return {"", 1};
    }
    // Inserts just before the closing brace: {"level":3,"result":"stopped","error":"x"} becomes
    // {"level":3,"result":"stopped","error":"x","saved":true}. The line must therefore end in its
    // brace and hold at least one member, or the leading comma would spoil it.
    line.insert(line.size() - 1, std::string(",\"saved\":") + (saved ? "true" : "false"));
    return {line, shot && saved && sounds && !stoppedOnWave ? 0 : 1};
}

}  // namespace ps
