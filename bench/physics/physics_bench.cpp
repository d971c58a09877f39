// The physics step of a busy field, through the engine and in bare Box2D on the same bodies; the figure
// is the ratio of the two. Both run the same fixed number of steps from the same start, so they pass
// through the same states (the tests check that they are identical).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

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

}  // namespace
