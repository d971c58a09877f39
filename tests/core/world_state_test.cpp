// Each world keeps its own clock, input, random source and log level; the static helpers that
// components call (Time::deltaTime, Input::GetMouseButtonDown, Random::Range) read the world that is
// running on their thread, so worlds made side by side, on one thread or on several, never meet.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace coretest {
namespace {

// Writes down, every frame, what the static helpers tell it.
class Sampler : public eng::Component {
  public:
    void Update() override {
        worlds.push_back(eng::World::current());
        draws.push_back(eng::Random::Range(0, 1000));
        deltas.push_back(eng::Time::deltaTime());
        presses += eng::Input::GetMouseButtonDown(0) ? 1 : 0;
    }
    std::vector<eng::World*> worlds;
    std::vector<int> draws;
    std::vector<float> deltas;
    int presses = 0;
};

Sampler* Place(eng::World& world, std::uint64_t seed) {
    eng::Random::Of(world).InitState(seed);
    return world.CreateObject("Sampler")->AddComponent<Sampler>();
}

// What a world seeded so draws over `frames` frames of `dt`, alone on this thread.
std::vector<int> DrawsAlone(std::uint64_t seed, int frames, float dt) {
    eng::World world;
    Sampler* s = Place(world, seed);
    for (int i = 0; i < frames; ++i)
        world.Step(dt);
    return s->draws;
}

TEST(WorldState, TwoWorldsOnOneThreadKeepTheirOwnClockDrawsAndInput) {
    const std::vector<int> aloneA = DrawsAlone(11, 6, 0.1f), aloneB = DrawsAlone(12, 3, 0.25f);
    ASSERT_NE(aloneA, aloneB);

    eng::World a;
    Sampler* sa = Place(a, 11);
    eng::World b;  // made last: the current world between frames
    Sampler* sb = Place(b, 12);
    eng::Input::Of(a).SetPointerDown(true);
    eng::Time::Of(b).SetTimeScale(2);
    for (int i = 0; i < 6; ++i) {
        a.Step(0.1f);
        if (i % 2 == 0) b.Step(0.125f);
        EXPECT_EQ(eng::World::current(), &b) << "a frame of another world gives the current one back";
    }
    EXPECT_EQ(sa->draws, aloneA);
    EXPECT_EQ(sb->draws, aloneB);
    EXPECT_EQ(sa->worlds, std::vector<eng::World*>(6, &a));
    EXPECT_EQ(sb->worlds, std::vector<eng::World*>(3, &b));
    EXPECT_EQ(sa->deltas, std::vector<float>(6, 0.1f));
    EXPECT_EQ(sb->deltas, std::vector<float>(3, 0.25f));
    EXPECT_EQ(eng::Time::Of(a).frameCount, 6);
    EXPECT_EQ(eng::Time::Of(b).frameCount, 3);
    EXPECT_GT(sa->presses, 0);
    EXPECT_EQ(sb->presses, 0);
}

TEST(WorldState, TheStaticHelpersNeedAWorldAndFollowTheLastOneMade) {
    EXPECT_EQ(eng::World::current(), nullptr);
    EXPECT_THROW(eng::Time::deltaTime(), std::logic_error);
    EXPECT_THROW(eng::Random::Range(0, 3), std::logic_error);
    {
        eng::World first;
        {
            eng::World second;
            eng::Debug::SetPrintLevel(eng::LogLevel::Error);
            EXPECT_EQ(second.printLevel(), eng::LogLevel::Error);
            EXPECT_EQ(first.printLevel(), eng::LogLevel::Log);
        }
        EXPECT_EQ(eng::World::current(), nullptr) << "the world that went was the current one";
        eng::CurrentWorld running(&first);
        EXPECT_EQ(eng::Time::frameCount(), 0);
    }
    EXPECT_EQ(eng::World::current(), nullptr);
    // Lines written with no world still reach a capture on this thread.
    eng::LogCapture log;
    eng::Debug::Log("outside every world");
    EXPECT_TRUE(log.Contains("outside every world"));
}

TEST(WorldState, WorldsSteppedOnTwoThreadsDrawAsEachDoesAlone) {
    const std::vector<int> aloneA = DrawsAlone(21, 200, 0.02f), aloneB = DrawsAlone(22, 150, 0.05f);
    std::vector<int> besideA, besideB;
    eng::LogCapture mainLog;
    auto run = [](std::uint64_t seed, int frames, float dt, std::vector<int>& out) {
        eng::LogCapture log;
        out = DrawsAlone(seed, frames, dt);
        eng::Debug::Log("thread done");
        EXPECT_EQ(log.Count("thread done"), 1);
    };
    std::thread ta(run, 21, 200, 0.02f, std::ref(besideA));
    std::thread tb(run, 22, 150, 0.05f, std::ref(besideB));
    ta.join();
    tb.join();
    EXPECT_EQ(besideA, aloneA);
    EXPECT_EQ(besideB, aloneB);
    EXPECT_FALSE(mainLog.Contains("thread done")) << "a capture hears its own thread only";
}

// A room is found from when it is added until it is removed, in its own world only, however often it
// was asked for before: an answer kept from before a change must not outlive it.
TEST(WorldState, RoomsAreFoundFromTheirArrivalUntilTheyLeave) {
    struct Counter : eng::EngineSystem {};
    struct Other : eng::EngineSystem {};
    eng::World world, beside;
    Counter counter, another;
    Other other;
    EXPECT_EQ(world.GetSystem<Counter>(), nullptr);
    world.AddSystem(&counter);
    world.AddSystem(&other);
    EXPECT_EQ(world.GetSystem<Counter>(), &counter);
    EXPECT_EQ(world.GetSystem<Other>(), &other);
    EXPECT_EQ(beside.GetSystem<Counter>(), nullptr);
    world.RemoveSystem(&counter);
    EXPECT_EQ(world.GetSystem<Counter>(), nullptr);
    EXPECT_EQ(world.GetSystem<Other>(), &other);
    world.AddSystem(&another);
    EXPECT_EQ(world.GetSystem<Counter>(), &another);
    world.RemoveSystem(&another);
    world.RemoveSystem(&other);
}

}  // namespace
}  // namespace coretest
