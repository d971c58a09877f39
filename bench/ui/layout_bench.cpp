// The user-interface layout pass on the game's real scenes, settled: a pass with nothing changed (what most
// frames ask), and a pass after one control's size changed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "flow/scenes.h"
#include "game/game_engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ps {
namespace {

struct SettledScene {
    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    eng::ui::UiSystem* ui = nullptr;

    explicit SettledScene(int scene) {
        dir = std::filesystem::temp_directory_path() / ("pentashot-layout-bench-" + std::to_string(scene));
        std::filesystem::remove_all(dir);
        eng::EngineOptions options;
        options.headless = true;
        options.seed = 3;
        options.dataDir = dir;
        engine = BuildGameEngine(options);
        engine->world().SetPrintLevel(eng::LogLevel::Error);
        engine->world().LoadScene(scene);
        engine->StepFrames(30);
        ui = engine->world().GetSystem<eng::ui::UiSystem>();
    }
    ~SettledScene() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_LayoutUnchanged(benchmark::State& state) {
    SettledScene s(int(state.range(0)));
    for (auto _ : state)
        s.ui->UpdateLayout();
}
BENCHMARK(BM_LayoutUnchanged)
    ->Arg(kMenuScene)
    ->Arg(kLevelScene)
    ->ArgName("scene")
    ->Unit(benchmark::kMicrosecond);

void BM_LayoutOneSizeChanged(benchmark::State& state) {
    SettledScene s(int(state.range(0)));
    auto rects = s.engine->world().FindObjectsOfType<eng::ui::RectTransform>();
    eng::ui::RectTransform* changed = rects.at(rects.size() / 2);
    float grow = 0;
    for (auto _ : state) {
        grow = grow == 0 ? 1.f : 0.f;
        eng::Vec2 size = changed->sizeDelta();
        changed->SetSizeDelta({size.x + (grow != 0 ? 1.f : -1.f), size.y});
        s.ui->UpdateLayout();
    }
}
BENCHMARK(BM_LayoutOneSizeChanged)
    ->Arg(kMenuScene)
    ->Arg(kLevelScene)
    ->ArgName("scene")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
