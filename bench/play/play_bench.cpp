// One frame of a busy wave (60 bricks, 50 marbles in flight) in the real level scene, its parts apart and
// together; and autoplay throughput over a whole level without drawing.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bot/autoplayer.h"
#include "busy_level.h"
#include "field/snapshot.h"
#include "field/velocity_grenade.h"
#include "game/game_app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/renderer.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "rules/level_data.h"

namespace ps {
namespace {

// Times the busy frame whole and in its parts, physics, update and drawing, then how fast the
// autoplayer gets through a level. Each frame benchmark builds its own BusyWave, so none inherits
// the state another left behind, and it works through the physics and renderer pointers that
// BusyWave takes from the world. Scratch empties a named folder before handing it out, so that no
// saved progress from an earlier run reaches the next one.
std::filesystem::path Scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("pentashot-play-bench-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "streaming");
    return dir;
}

// The level scene on a wave of 60 bricks that never break, with 50 marbles bouncing among them; the floor
// loses its landing component so that none leaves play.
struct BusyWave {
    std::filesystem::path dir = Scratch("busy");
    std::unique_ptr<GameApp> app;
    // Both systems are borrowed from the app's world, so they may not be used after `app` is
    // reset.
    eng::Physics2D* physics = nullptr;
    eng::Renderer* renderer = nullptr;

    BusyWave() {
        BuildingInfo wave;
        const char* tags[] = {"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"};
        const char* names[] = {"RedBlock", "BlueBlock", "YellowBlock", "GreenBlock"};
        for (int i = 0; i < 60; ++i) {
            // Six full rows of nine and a last row of six. For i = 30, col = 3 and row = 3, which
            // puts the brick at (-0.7, 2.5).
            int col = i % 9, row = i / 9;
            wave.cubeList.emplace_back(names[i % 4],
                                       eng::Vec3{-2.8f + 0.7f * float(col), 4.6f - 0.7f * float(row), 0},
                                       eng::Quat::identity(), tags[i % 4]);
        }
        app = bench::OpenBusyLevel(dir, wave);
        eng::World& world = app->engine().world();
        for (int i = 0; i < 50; ++i) {
            eng::GameObject* m = world.Instantiate(
                "Prefabs/MarbleRed", {eng::Random::Range(-3.f, 3.f), eng::Random::Range(-3.f, -0.5f), 1}, {});
            // An upward direction: at 20 degrees the vertical part of the speed is still about 4.1
            // of the 12, so no marble starts out level.
            float a = eng::Random::Range(20.f, 160.f) * eng::mathf::Deg2Rad;
            m->GetComponent<eng::Rigidbody2D>()->SetVelocity(eng::Vec2{std::cos(a), std::sin(a)} * 12.f);
        }
        physics = world.GetSystem<eng::Physics2D>();
        renderer = world.GetSystem<eng::Renderer>();
        // One second of game time at 0.02 s a frame, left out of the timing.
        app->engine().StepFrames(50);  // settle into bouncing
    }
    ~BusyWave() {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    int marbles() { return app->engine().world().CountObjectsOfType<VelocityGrenade>(); }
};

void BM_BusyFrame_Physics(benchmark::State& state) {
    BusyWave busy;
    // Calls the physics system directly, outside the engine's frame, with the same 0.02 s that
    // OpenBusyLevel sets as the frame time.
    for (auto _ : state)
        busy.physics->Simulate(0.02f);
    state.counters["marbles"] = busy.marbles();
}
BENCHMARK(BM_BusyFrame_Physics)->Unit(benchmark::kMicrosecond);

void BM_BusyFrame_Update(benchmark::State& state) {
    BusyWave busy;
    eng::World& world = busy.app->engine().world();
    world.RemoveSystem(busy.physics);  // the frame without its physics step
    // With drawing off as well, what remains of a step is the component updates and the engine's
    // own work around them.
    busy.renderer->SetDrawFrames(false);
    for (auto _ : state)
        busy.app->engine().Step();
    // Put back before `busy` is torn down, so the app closes with the systems it was opened with.
    // The pointer has to outlive its removal for this.
    world.AddSystem(busy.physics);
    state.counters["marbles"] = busy.marbles();
}
BENCHMARK(BM_BusyFrame_Update)->Unit(benchmark::kMicrosecond);

void BM_BusyFrame_Render(benchmark::State& state) {
    BusyWave busy;
    // The world does not step between draws, so each iteration draws the same scene.
    for (auto _ : state)
        busy.renderer->DrawFrame();
    state.counters["marbles"] = busy.marbles();
}
BENCHMARK(BM_BusyFrame_Render)->Unit(benchmark::kMicrosecond);

void BM_BusyFrame_Whole(benchmark::State& state) {
    BusyWave busy;
    // 0 runs the frame without drawing and 1 with it; the gap between the two results is what
    // drawing adds to a full frame.
    busy.renderer->SetDrawFrames(state.range(0) != 0);
    for (auto _ : state)
        busy.app->engine().Step();
    state.counters["marbles"] = busy.marbles();
}
BENCHMARK(BM_BusyFrame_Whole)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread alone: time spent waiting or on other threads is not in it. 2 s
// and 500000000 ns give 2.5.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Simulated frames per second for the game's level 1, played to its end by the autoplayer, not drawn: per
// wall second, and per second of this thread's CPU time, which a busy machine disturbs less.
void BM_AutoplayLevel(benchmark::State& state) {
    long long frames = 0;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        // Emptied for each run, so every level is opened on a fresh store.
        auto dir = Scratch("autoplay");
        eng::EngineOptions options;
        options.headless = true;
        options.seed = std::uint64_t(state.iterations() + 1);
        options.level = 1;
        options.dataDir = dir / "data";
        GameApp app(options);
        app.engine().world().SetPrintLevel(eng::LogLevel::Error);
        app.OpenLevel(1);
        auto* player = app.engine().world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(app.engine());
        // Both clocks start after the level is open and stop when play ends, so the fps counters
        // leave out setup and teardown, which the benchmark's own time does include.
        auto start = std::chrono::steady_clock::now();
        double cpuStart = ThreadCpuSeconds();
        long long ran = 0;
        // The cap ends a level that would otherwise run on for ever; a run stopped by it is
        // reported as an error below.
        while (!player->finished() && ran < 200000) {
            app.engine().Step();
            ++ran;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        frames += ran;
        if (!player->finished()) state.SkipWithError("the level did not end");
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    // Total frames over total seconds, so longer runs weigh more. 20000 frames in 4 s would give
    // 5000.
    state.counters["simulated_fps"] = double(frames) / seconds;
    state.counters["simulated_fps_cpu"] = double(frames) / cpuSeconds;
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ps
