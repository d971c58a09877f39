#include "game/game_app.h"

#include <cstdio>

#include "bot/autoplayer.h"
#include "game/game_engine.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "rules/level_data.h"

namespace ps {

GameApp::GameApp(eng::EngineOptions options) {
    engine_ = BuildGameEngine(std::move(options));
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
    return status;
}

int GameApp::RunAutoplay() {
    const auto& options = engine_->options();
    if (!options.level) {
        eng::Debug::LogError("pentashot: --autoplay needs --level N");
        return 2;
    }
    auto* player = engine_->world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
    player->Drive(*engine_);
    eng::Ref<Autoplayer> ref = player;
    engine_->SetQuitCheck([this, ref] { return !ref || ref->finished() || renderer_->quitRequested(); });
    engine_->Run();
    bool saved = options.screenshot.empty() || renderer_->SaveScreenshot(options.screenshot);
    if (!ref || !ref->finished()) {
        eng::Debug::LogError("pentashot: the autoplay run stopped before the level ended");
        return 1;
    }
    std::printf("%s\n", ref->result()->Json().c_str());
    std::fflush(stdout);
    return saved ? 0 : 1;
}

}  // namespace ps
