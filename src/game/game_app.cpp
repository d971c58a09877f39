#include "game/game_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bot/autoplayer.h"
#include "flow/flow_services.h"
#include "game/game_engine.h"
#include "game/server_time.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/store/key_value_store.h"
#include "play/game_manager.h"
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
}

GameApp::~GameApp() = default;

bool GameApp::OpenLevel(int levelNumber) {
    return OpenLevelIn(engine_->world(), levelNumber);
}

bool GameApp::OpenLevelIn(eng::World& world, int levelNumber) {
    // The long-lived services, as the splash scene makes them; the level scene's own copies remove
    // themselves.
    if (world.Instantiate("Services/Services", {}, {}) == nullptr || !LevelData::Instance) return false;
    world.Instantiate("Services/Ads", {}, {});
    world.Instantiate("Services/Online", {}, {});
    // What the level map does when a level button is pressed.
    LevelData& data = *LevelData::Instance;
    auto parameters = data.Resolve(levelNumber);
    if (!parameters) {
        eng::Debug::LogError("pentashot: there is no level " + std::to_string(levelNumber));
        return false;
    }
    data.Apply(*parameters);
    data.currentSelectedLevel = levelNumber;
    data.isDailyChallenge = levelNumber >= kFirstDailyLevel;
    data.currentScene = CurrentScene::LevelScene;
    world.LoadScene(kLevelScene);
    return true;
}

int GameApp::Run() {
    const auto& options = engine_->options();
    try {
        PlaceSaveWarning();
        if (options.level) {
            if (!OpenLevel(*options.level)) return 1;
        } else {
            engine_->world().LoadScene(options.startScene);
        }
    } catch (const eng::ContentError& e) {
        eng::Debug::LogError(e.what());
        return 1;
    }
    if (options.autoplay) return RunAutoplay();
    int status = engine_->Run();
    if (!options.screenshot.empty() && !renderer_->SaveScreenshot(options.screenshot)) status = 1;
    if (!ProgressSaved()) status = 1;
    if (GameManager* gm = LevelController(); gm != nullptr && !gm->waveError().empty()) status = 1;
    return status;
}

void GameApp::PlaceSaveWarning() {
    eng::World& world = engine_->world();
    if (eng::GameObject* warning = world.Instantiate("Services/SaveWarning", {}, {}))
        world.DontDestroyOnLoad(warning);
}

bool GameApp::ProgressSaved() {
    eng::KeyValueStore& store = engine_->store();
    // A failed write is retried every few commits; give it the chance of one last retry now.
    for (int i = 0; i < 64 && store.hasUnsavedWrites(); ++i)
        store.Commit();
    if (!store.hasUnsavedWrites()) return true;
    eng::Debug::LogError("pentashot: progress of this run could not be saved to " + store.path().string() +
                         "; the run fails");
    return false;
}

GameManager* GameApp::LevelController() const {
    return engine_->world().FindObjectOfType<GameManager>();
}

int GameApp::RunAutoplay() {
    const auto& options = engine_->options();
    if (!options.level) {
        eng::Debug::LogError("pentashot: --autoplay needs --level N");
        return 2;
    }
    auto* player = engine_->world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
    if (!options.botProfile.empty()) {
        try {
            player->profile = LoadBotProfile(
                engine_->world().content().directory() / "Levels/BotProfiles.json", options.botProfile);
        } catch (const std::exception& e) {
            eng::Debug::LogError(std::string("pentashot: --bot: ") + e.what());
            return 2;
        }
    }
    player->Drive(*engine_);
    eng::Ref<Autoplayer> ref = player;
    auto stopped = [this] {
        GameManager* gm = LevelController();
        return gm != nullptr && !gm->waveError().empty();
    };
    engine_->SetQuitCheck(
        [this, ref, stopped] { return !ref || ref->finished() || stopped() || renderer_->quitRequested(); });
    engine_->Run();
    bool shot = options.screenshot.empty() || renderer_->SaveScreenshot(options.screenshot);
    bool saved = ProgressSaved();
    std::string line;
    bool stoppedOnWave = false;
    if (GameManager* gm = LevelController(); gm != nullptr && !gm->waveError().empty()) {
        // A wave that cannot be played ends the run without a result to report.
        stoppedOnWave = true;
        line = "{\"level\":" + std::to_string(*options.level) +
               ",\"result\":\"stopped\",\"error\":" + eng::Json(gm->waveError()).dump() + "}";
    } else if (ref && ref->finished()) {
        line = ref->result()->Json();
    } else {
        eng::Debug::LogError("pentashot: the autoplay run stopped before the level ended");
        return 1;
    }
    line.insert(line.size() - 1, std::string(",\"saved\":") + (saved ? "true" : "false"));
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return shot && saved && !stoppedOnWave ? 0 : 1;
}

}  // namespace ps
