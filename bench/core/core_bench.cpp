// The frame loop's cost per component update, and the cost of one template copy.
#include <benchmark/benchmark.h>

#include "platform/core/content.h"
#include "platform/core/world.h"

namespace {

// Three small behaviours, each with its own per-frame step.
struct Spin : eng::Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};
struct Drift : eng::Component {
    eng::Vec3 velocity{0.01f, 0, 0};
    void Update() override { transform().SetLocalPosition(transform().localPosition() + velocity); }
};
struct Count : eng::Component {
    int frames = 0;
    void Update() override { ++frames; }
};

void BM_ComponentUpdate(benchmark::State& state) {
    eng::World world;
    const int objects = int(state.range(0));
    for (int i = 0; i < objects; ++i) {
        eng::GameObject* o = world.CreateObject("o");
        o->AddComponent<Spin>();
        o->AddComponent<Drift>();
        o->AddComponent<Count>();
    }
    world.Step(1.f / 60.f);
    for (auto _ : state)
        world.Step(1.f / 60.f);
    // Per component update: the whole frame's cost divided by the updates it ran.
    state.counters["ns_per_update"] = benchmark::Counter(
        double(state.iterations()) * objects * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Arg(1000);

struct Brick : eng::Component {
    int hits = 3;
    eng::Ref<eng::GameObject> face;
    eng::Color tint{1, 0, 0, 1};
    static constexpr auto fields = std::tuple{
        eng::Field{"hits", &Brick::hits}, eng::Field{"face", &Brick::face}, eng::Field{"tint", &Brick::tint}};
};

void BM_TemplateCopy(benchmark::State& state) {
    eng::ComponentRegistry registry;
    registry.Add<Brick>("Brick");
    // A brick-like template: a root with a component and a labelled child it refers to.
    auto proto = std::make_unique<eng::GameObject>("Brick");
    auto* brick = proto->AddComponent<Brick>();
    auto child = std::make_unique<eng::GameObject>("Face");
    child->AddComponent<Count>();
    brick->face = child.get();
    proto->AddDetachedChild(std::move(child));
    eng::World world;
    std::vector<eng::GameObject*> made;
    made.reserve(1 << 16);
    for (auto _ : state) {
        made.push_back(world.Instantiate(*proto, {1, 2, 0}, eng::Quat::identity()));
        if (made.size() == made.capacity()) {
            state.PauseTiming();
            for (auto* m : made)
                world.DestroyImmediate(m);
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TemplateCopy);

// Removing every copy of a large wave, first made first gone (as the template copy's teardown does),
// each copy still waiting for its first frame: the cost per removal should not grow with the count.
void BM_RemoveCopies(benchmark::State& state) {
    auto proto = std::make_unique<eng::GameObject>("Brick");
    proto->AddComponent<Brick>();
    auto child = std::make_unique<eng::GameObject>("Face");
    child->AddComponent<Count>();
    proto->AddDetachedChild(std::move(child));
    const auto count = std::size_t(state.range(0));
    eng::World world;
    std::vector<eng::GameObject*> made;
    made.reserve(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < count; ++i)
            made.push_back(world.Instantiate(*proto, {1, 2, 0}, eng::Quat::identity()));
        state.ResumeTiming();
        for (eng::GameObject* m : made)
            world.DestroyImmediate(m);
        made.clear();
    }
    state.counters["ns_per_removal"] =
        benchmark::Counter(double(state.iterations()) * double(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RemoveCopies)->Arg(1 << 10)->Arg(1 << 14)->Unit(benchmark::kMillisecond);

}  // namespace
