// The physics step of a busy field, through the engine and in bare Box2D on the same bodies; the figure
// is the ratio of the two. Both run the same fixed number of steps from the same start, so they pass
// through the same states (the tests check that they are identical). The engine's room may split a
// step whose bodies travel far into sub-steps, which bare Box2D does not: as marbles that meet speed
// up, it would do more work than the reference, so here it takes one Box2D step per frame, as bare
// Box2D does (`sub_steps` counts what it took).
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
    physics.maxSubSteps = 1;
    eng::World world;
    world.AddSystem(&physics);
    eng::BuildBrickField(world, eng::MakeBrickField(),
                         [](eng::GameObject& o) { o.AddComponent<HitCounter>(); });
    HitCounter::hits = 0;
    long long subSteps = 0;
    for (auto _ : state) {
        world.Step(0.02f);
        subSteps += physics.lastSubSteps();
    }
    state.counters["contacts/step"] = double(HitCounter::hits) / double(state.iterations());
    state.counters["sub_steps"] = double(subSteps);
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
    physics.maxSubSteps = 1;
    eng::World world;
    world.AddSystem(&physics);
    eng::BrickField field = eng::MakeBrickField();
    eng::BuildBrickField(world, field, [](eng::GameObject& o) { o.AddComponent<HitCounter>(); });
    auto bare = eng::BuildBareBrickField(field, nullptr);
    double engineTime = 0, bareTime = 0;
    long long subSteps = 0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        world.Step(0.02f);
        subSteps += physics.lastSubSteps();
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
    state.counters["sub_steps"] = double(subSteps);
}
BENCHMARK(BM_EngineOverBare)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(5);

}  // namespace
