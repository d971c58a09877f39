// The physics step of a busy field, through the engine and in bare Box2D on the same bodies; the figure
// is the ratio of the two. Both run the same fixed number of steps from the same start, so they pass
// through the same states (the tests check that they are identical).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>

#include "platform/core/world.h"
#include "platform/physics/brick_field.h"
#include "platform/physics/physics2d.h"

namespace {

constexpr int kSteps = 500;

class HitCounter : public eng::Component {
  public:
    static inline long long hits = 0;
    void OnCollisionEnter2D(const eng::Collision2D&) override { ++hits; }
};

// Each frame of the engine's world holds exactly one physics step; a component on each marble hears
// its contacts.
void BM_EngineStep(benchmark::State& state) {
    eng::Physics2D physics;
    eng::World world;
    world.AddSystem(&physics);
    eng::BuildBrickField(world, eng::MakeBrickField(),
                         [](eng::GameObject& o) { o.AddComponent<HitCounter>(); });
    HitCounter::hits = 0;
    for (auto _ : state)
        world.Step(0.02f);
    state.counters["contacts/step"] = double(HitCounter::hits) / double(state.iterations());
}
BENCHMARK(BM_EngineStep)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

void BM_BareBox2DStep(benchmark::State& state) {
    auto world = eng::BuildBareBrickField(eng::MakeBrickField(), nullptr);
    for (auto _ : state)
        world->Step(0.02f, 8, 3);
}
BENCHMARK(BM_BareBox2DStep)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The two side by side, one step of each in turn, each timed on this thread's clock: on a busy machine
// the load then weighs on both alike, and the ratio is the figure to read.
void BM_EngineOverBare(benchmark::State& state) {
    eng::Physics2D physics;
    eng::World world;
    world.AddSystem(&physics);
    eng::BrickField field = eng::MakeBrickField();
    eng::BuildBrickField(world, field, [](eng::GameObject& o) { o.AddComponent<HitCounter>(); });
    auto bare = eng::BuildBareBrickField(field, nullptr);
    double engineTime = 0, bareTime = 0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        world.Step(0.02f);
        double t1 = ThreadSeconds();
        bare->Step(0.02f, 8, 3);
        double t2 = ThreadSeconds();
        engineTime += t1 - t0;
        bareTime += t2 - t1;
    }
    double n = double(state.iterations());
    state.counters["engine_us"] = engineTime / n * 1e6;
    state.counters["bare_us"] = bareTime / n * 1e6;
    state.counters["ratio"] = engineTime / bareTime;
}
BENCHMARK(BM_EngineOverBare)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(5);

}  // namespace
