#include "game/game_app.h"

#include "game/register_all.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

namespace ps {

GameApp::GameApp(eng::EngineOptions options) {
    engine_ = std::make_unique<eng::Engine>(std::move(options), RegisterAllComponents);
    const auto& o = engine_->options();
    eng::World& world = engine_->world();
    // Rooms run in this order within each phase: the window's events reach Input before the user
    // interface dispatches the pointer; physics steps; animation after the per-frame step.
    eng::RendererOptions renderOptions;
    renderOptions.window = !o.headless;
    renderOptions.drawFrames = !o.headless || !o.screenshot.empty();
    renderer_ = engine_->AddSystem(std::make_unique<eng::Renderer>(world, renderOptions));
    engine_->AddSystem(std::make_unique<eng::ui::UiSystem>(world));
    engine_->AddSystem(std::make_unique<eng::Physics2D>());
    engine_->AddSystem(std::make_unique<eng::AnimatorSystem>(world));
    eng::AudioSystem::Options audioOptions;
    audioOptions.silent = o.headless;
    engine_->AddSystem(std::make_unique<eng::AudioSystem>(audioOptions));
    engine_->SetQuitCheck([this] { return renderer_->quitRequested(); });
}

GameApp::~GameApp() = default;

int GameApp::Run() {
    const auto& options = engine_->options();
    try {
        engine_->world().LoadScene(options.startScene);
    } catch (const eng::ContentError& e) {
        eng::Debug::LogError(e.what());
        return 1;
    }
    int status = engine_->Run();
    if (!options.screenshot.empty() && !renderer_->SaveScreenshot(options.screenshot)) status = 1;
    return status;
}

}  // namespace ps
