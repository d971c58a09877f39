#include "game/game_app.h"

#include <cstdio>

#include "game/register_all.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/net/http_room.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "play/autoplayer.h"
#include "play/level_data.h"

namespace ps {

GameApp::GameApp(eng::EngineOptions options) {
    engine_ = std::make_unique<eng::Engine>(std::move(options), RegisterAllComponents);
    const auto& o = engine_->options();
    eng::World& world = engine_->world();
    // Rooms run in this order within each phase: the window's events reach Input before the user
    // interface dispatches the pointer; physics steps; animation after the per-frame step.
    eng::RendererOptions renderOptions;
    renderOptions.window = !o.headless;
    renderOptions.drawFrames = !o.headless;  // a screenshot draws its own frame
    renderer_ = engine_->AddSystem(std::make_unique<eng::Renderer>(world, renderOptions));
    engine_->AddSystem(std::make_unique<eng::ui::UiSystem>(world));
    engine_->AddSystem(std::make_unique<eng::Physics2D>());
    engine_->AddSystem(std::make_unique<eng::AnimatorSystem>(world));
    eng::AudioSystem::Options audioOptions;
    audioOptions.silent = o.headless;
    engine_->AddSystem(std::make_unique<eng::AudioSystem>(audioOptions));
    engine_->AddSystem(std::make_unique<eng::net::HttpRoom>());
    engine_->SetQuitCheck([this] { return renderer_->quitRequested(); });
}

GameApp::~GameApp() = default;

bool GameApp::OpenLevel(int levelNumber) {
    eng::World& world = engine_->world();
    // The long-lived services, as the splash scene makes them; the level scene's own copies remove
    // themselves.
    if (world.Instantiate("Services/Services", {}, {}) == nullptr || !LevelData::Instance) return false;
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
