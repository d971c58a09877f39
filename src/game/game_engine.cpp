#include "game/game_engine.h"

#include "daily/daily_services.h"
#include "game/register_all.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "rules/play_state.h"

namespace ps {

std::unique_ptr<eng::Engine> BuildGameEngine(eng::EngineOptions options) {
    auto engine = std::make_unique<eng::Engine>(std::move(options), RegisterAllComponents);
    const auto& o = engine->options();
    eng::World& world = engine->world();
    // Rooms run in this order within each phase: the window's events reach Input before the user
    // interface dispatches the pointer; physics steps; animation after the per-frame step.
    eng::RendererOptions renderOptions;
    renderOptions.drawFrames = o.videoService() == eng::VideoService::Window;  // a screenshot draws its own
    eng::Renderer* renderer = engine->AddSystem(
        std::make_unique<eng::Renderer>(world, engine->MakeVideo(renderOptions), renderOptions));
    engine->AddSystem(std::make_unique<eng::ui::UiSystem>(world));
    engine->AddSystem(std::make_unique<eng::Physics2D>());
    engine->AddSystem(std::make_unique<eng::AnimatorSystem>(world));
    engine->AddSystem(std::make_unique<eng::AudioSystem>(engine->MakeAudioOutput()));
    // The shared play state takes no part in the frame; it lives as long as the engine.
    engine->AddSystem(std::make_unique<PlayState>());
    engine->AddSystem(std::make_unique<DailyServices>());
    engine->SetQuitCheck([renderer] { return renderer->quitRequested(); });
    return engine;
}

}  // namespace ps
