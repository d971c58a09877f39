// The user-interface layout pass on the game's real scenes, settled: a pass with nothing changed (what most
// frames ask), and a pass after one control's size changed; each with the marked pass (everything=0) and
// with the pass that visits every control (everything=1, what every pass did before the marks).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "flow/scenes.h"
#include "game/game_engine.h"
#include "platform/core/current_world.h"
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

    SettledScene(int scene, bool everything) {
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
        ui->layoutEverything = everything;
    }
    ~SettledScene() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_LayoutUnchanged(benchmark::State& state) {
    SettledScene s(int(state.range(0)), state.range(1) != 0);
    eng::CurrentWorld running(&s.engine->world());
    for (auto _ : state)
        s.ui->UpdateLayout();
}
BENCHMARK(BM_LayoutUnchanged)
    ->ArgsProduct({{kMenuScene, kLevelScene}, {0, 1}})
    ->ArgNames({"scene", "everything"})
    ->Unit(benchmark::kMicrosecond);

void BM_LayoutOneSizeChanged(benchmark::State& state) {
    SettledScene s(int(state.range(0)), state.range(1) != 0);
    eng::CurrentWorld running(&s.engine->world());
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
    ->ArgsProduct({{kMenuScene, kLevelScene}, {0, 1}})
    ->ArgNames({"scene", "everything"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
