// The scene change from the menu to the level: from the asynchronous load's request, made behind the
// closing curtain, to the level scene in place with its first wave built. The curtain's own 0.6 s is a
// designed wait and is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "flow/scenes.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "rules/level_data.h"

namespace ps {
namespace {

void BM_MenuToLevelLoad(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "pentashot-flow-bench";
    std::filesystem::remove_all(dir);
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dir;
    auto engine = BuildGameEngine(options);
    engine->world().SetPrintLevel(eng::LogLevel::Error);
    eng::World& world = engine->world();
    int level = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        world.LoadScene(kMenuScene);
        engine->StepFrames(2);
        LevelData::Instance(world)->Apply(*LevelData::Instance(world)->Resolve(level));
        state.ResumeTiming();
        auto load = world.LoadSceneAsync(kLevelScene);
        int frames = 0;
        while (!load.isDone() || world.FindObjectOfType<GameManager>() == nullptr) {
            engine->Step();
            ++frames;
        }
        engine->Step();  // the level's first frame: its objects start and the first wave is built
        state.counters["frames"] = frames + 1;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuToLevelLoad)->Arg(1)->Arg(120)->Unit(benchmark::kMillisecond);

// The first change of a run: the level scene's file is read and parsed as part of the load.
void BM_MenuToLevelLoadFirstTime(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "pentashot-flow-bench-cold";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        eng::EngineOptions options;
        options.headless = true;
        options.seed = 3;
        options.dataDir = dir;
        auto engine = BuildGameEngine(options);
        engine->world().SetPrintLevel(eng::LogLevel::Error);
        engine->world().SetPrintLevel(eng::LogLevel::Error);
        eng::World& world = engine->world();
        world.LoadScene(kMenuScene);
        engine->StepFrames(2);
        LevelData::Instance(world)->Apply(*LevelData::Instance(world)->Resolve(1));
        state.ResumeTiming();
        auto load = world.LoadSceneAsync(kLevelScene);
        while (!load.isDone() || world.FindObjectOfType<GameManager>() == nullptr)
            engine->Step();
        engine->Step();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuToLevelLoadFirstTime)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace ps
