#include "game/game_app.h"

#include "game/register_all.h"
#include "platform/core/log.h"

namespace ps {

GameApp::GameApp(eng::EngineOptions options) {
    engine_ = std::make_unique<eng::Engine>(std::move(options), RegisterAllComponents);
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
    return engine_->Run();
}

}  // namespace ps
