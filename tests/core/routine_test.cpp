/*
 * Checks at which point of which frame a suspended routine resumes, and what ends it early. The
 * components' coroutines give up control at each co_await until the frame, time, inner routine or
 * predicate they wait for, and record their progress in members that the tests read between calls
 * to Frames. StartCoroutine runs a routine at once up to its first wait. Deactivating or
 * destroying the object, or StopAllCoroutines, drops its routines for good.
 */
#include <gtest/gtest.h>

#include "platform/core/routine.h"
#include "world_fixture.h"

namespace coretest {
namespace {

class Waiter : public eng::Component {
  public:
    // Stays -1 while the wait has not ended, which is also what the paused case expects.
    int resumedAtFrame = -1;
    std::vector<std::string> steps;
    eng::Routine WaitOneSecond() {
        co_await eng::WaitForSeconds{1.f};
        resumedAtFrame = int(eng::Time::frameCount());
    }
    eng::Routine Inner() {
        steps.push_back("inner start");
        co_await eng::NextFrame{};
        steps.push_back("inner end");
    }
    eng::Routine Outer() {
        steps.push_back("outer start");
        co_await Inner();
        steps.push_back("outer after inner");
        co_await eng::WaitForFixedUpdate{};
        steps.push_back("after physics step");
        co_await eng::WaitForEndOfFrame{};
        steps.push_back("end of frame");
    }
    // Has no end of its own, so it stops only when something outside stops it.
    eng::Routine Forever() {
        for (;;) {
            co_await eng::NextFrame{};
            steps.push_back("tick");
        }
    }
};

struct ScaleCase {
    float timeScale;
    int expectedFrame;  // -1: never within the run
};

class RoutineScaleTest : public WorldTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineScaleTest, WaitForSecondsFollowsTheTimeScale) {
    auto* w = world->CreateObject("w")->AddComponent<Waiter>();
    eng::Time::SetTimeScale(GetParam().timeScale);
    w->StartCoroutine(w->WaitOneSecond());  // started before frame 1
    // Each frame adds 0.1 s times the scale: 1 s is reached at frame 10 for scale 1, frame 5 for 2
    // and frame 20 for 0.5, but never for 0.
    Frames(40, 0.1f);
    EXPECT_EQ(w->resumedAtFrame, GetParam().expectedFrame);
}

// The scale is multiplied by 10 for the test name because a dot is not allowed there: 0.5 becomes
// scale5.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineScaleTest,
                         ::testing::Values(ScaleCase{1, 10}, ScaleCase{2, 5}, ScaleCase{0, -1},
                                           ScaleCase{0.5f, 20}),
                         [](const auto& p) { return "scale" + std::to_string(int(p.param.timeScale * 10)); });

TEST_F(WorldTest, RoutinesAwaitOtherRoutinesAndEveryResumePoint) {
    auto* w = world->CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Outer());
    EXPECT_EQ(w->steps, (std::vector<std::string>{"outer start", "inner start"}))
        << "runs at once to the first wait";
    Frames(1, 0.01f);  // no physics step in 0.01 s
    // Outer goes on in the same frame in which Inner ends; awaiting a routine costs no extra
    // frame.
    EXPECT_EQ(w->steps.back(), "outer after inner");
    Frames(1, 0.01f);  // accumulates to 0.02: one step
    // The physics step and the end of the frame both fall in this one frame, so the last two waits
    // finish together.
    EXPECT_EQ(w->steps.back(), "end of frame");
    EXPECT_EQ(w->steps.size(), 6u);
}

TEST_F(WorldTest, RoutinesStopWithTheirObject) {
    auto* w = world->CreateObject("w")->AddComponent<Waiter>();
    auto handle = w->StartCoroutine(w->Forever());
    Frames(3);
    EXPECT_EQ(w->steps.size(), 3u);
    w->gameObject()->SetActive(false);
    Frames(3);
    EXPECT_EQ(w->steps.size(), 3u) << "deactivating stops routines";
    EXPECT_TRUE(handle.done());
    w->gameObject()->SetActive(true);
    w->StartCoroutine(w->Forever());
    Frames(2);
    // 3 + 2: only the new routine ticks. Activating the object again does not revive the old one,
    // which would have made it 7.
    EXPECT_EQ(w->steps.size(), 5u);
    w->StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(w->steps.size(), 5u);
    w->StartCoroutine(w->Forever());
    // Destroyed with a routine still running; the scheduler must let go of it too.
    world->Destroy(w->gameObject());
    Frames(3);
    EXPECT_EQ(world->scheduler().runningCount(), 0u);
}

TEST_F(WorldTest, WaitUntilResumesOnTheFrameThePredicateHolds) {
    struct Gate : eng::Component {
        bool open = false;
        bool passed = false;
        eng::Routine Wait() {
            co_await eng::WaitUntil{[this] { return open; }};
            passed = true;
        }
    };
    auto* g = world->CreateObject("g")->AddComponent<Gate>();
    g->StartCoroutine(g->Wait());
    Frames(5);
    EXPECT_FALSE(g->passed);
    // Set between frames, so the predicate is first seen to hold in the next frame.
    g->open = true;
    Frames(1);
    EXPECT_TRUE(g->passed);
}

}  // namespace
}  // namespace coretest
