// Box2D's profiling timers are replaced by ones that read no clock (box2d_world.cpp). The replacement
// must be the one Box2D calls, and must leave what Box2D computes exactly as it was with the real timers.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/physics/brick_field.h"

namespace phystest {
namespace {

std::uint64_t Mix(std::uint64_t hash, float value) {
    return (hash ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211ull;
}

TEST(Box2dTimers, AreSilentAndLeaveTheSimulationAsItWas) {
    std::vector<b2Body*> marbles;
    auto world = eng::BuildBareBrickField(eng::MakeBrickField(), &marbles);
    for (int step = 0; step < 300; ++step)
        world->Step(0.02f, 8, 3);
    std::uint64_t hash = 14695981039346656037ull;
    for (b2Body* m : marbles) {
        hash = Mix(Mix(hash, m->GetPosition().x), m->GetPosition().y);
        hash = Mix(Mix(hash, m->GetLinearVelocity().x), m->GetLinearVelocity().y);
    }
    // Recorded with Box2D's own timers in place.
    EXPECT_EQ(hash, 2598499739634898288ull);
    const b2Profile& profile = world->GetProfile();
    EXPECT_EQ(profile.step, 0.f) << "Box2D still reads the clock on every step";
    EXPECT_EQ(profile.solve, 0.f);
}

}  // namespace
}  // namespace phystest
