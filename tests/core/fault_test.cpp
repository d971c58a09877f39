// A component that throws is contained: the step is logged with the object, the component and the step,
// that component is switched off, and the frame (and every other component) goes on to its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "world_fixture.h"

namespace coretest {
namespace {

// The order here has to match the names array in ThrowIn_Name, which is indexed by the integer
// value of the enumerator: Awake is 0 and OnDestroy is 8.
enum class ThrowIn { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, Routine, Invoke, OnDestroy };

// The step text is kept apart from ThrowIn_Name because two cases differ in the log: a routine
// appears as "routine", and an invoked operation as Invoke("Explode") with its name.
struct Case {
    ThrowIn where;
    const char* step;  // as the log line names it
};

std::string ThrowIn_Name(ThrowIn w) {
    const char* names[] = {"Awake",      "OnEnable", "Start",  "FixedUpdate", "Update",
                           "LateUpdate", "Routine",  "Invoke", "OnDestroy"};
    return names[int(w)];
}

// Every callback passes its own enumerator to Fail, which throws only for the one equal to where,
// so a single class serves all the cases.
class Thrower : public eng::Component {
  public:
    // Static, so that the test can pick the step before AddComponent creates an instance to set it
    // on.
    static inline ThrowIn where = ThrowIn::Update;
    void Fail(ThrowIn w) {
        if (w == where) throw std::runtime_error("boom in " + ThrowIn_Name(w));
    }
    void Explode() { Fail(ThrowIn::Invoke); }
    static constexpr auto operations = std::tuple{eng::Operation{"Explode", &Thrower::Explode}};

    eng::Routine Later() {
        // A routine runs at once up to its first wait, so without this one the throw would come
        // inside the StartCoroutine call in Start and not from a resumed routine.
        co_await eng::NextFrame{};
        Fail(ThrowIn::Routine);
        Journal::Add("routine went on");
    }
    void Awake() override { Fail(ThrowIn::Awake); }
    void OnEnable() override { Fail(ThrowIn::OnEnable); }
    void Start() override {
        // The routine and the delayed call are set up before Fail, so in the Start case the
        // component is switched off with both still pending.
        StartCoroutine(Later());
        Invoke("Explode", 0.05f);
        Fail(ThrowIn::Start);
    }
    void FixedUpdate() override { Fail(ThrowIn::FixedUpdate); }
    void Update() override { Fail(ThrowIn::Update); }
    void LateUpdate() override { Fail(ThrowIn::LateUpdate); }
    void OnDestroy() override { Fail(ThrowIn::OnDestroy); }
};

struct FrameEnds : eng::EngineSystem {
    int ended = 0;
    void EndFrame() override { ++ended; }
};

class FaultTest : public WorldTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FaultTest, AThrowingStepSwitchesOnlyThatComponentOff) {
    Thrower::where = GetParam().where;
    FrameEnds ends;
    world->AddSystem(&ends);
    eng::LogCapture log;
    eng::GameObject* board = world->CreateObject("board");
    eng::GameObject* piece = world->CreateObject("piece", &board->transform());
    auto* neighbour = piece->AddComponent<Recorder>();
    neighbour->label = "neighbour";
    neighbour->logSteps = true;
    auto* thrower = piece->AddComponent<Thrower>();

    ASSERT_NO_THROW(Frames(4, 0.05f));
    // Destroy takes effect at the end of a frame, so OnDestroy needs a fifth frame to run and
    // throw.
    if (GetParam().where == ThrowIn::OnDestroy) {
        world->Destroy(piece);
        ASSERT_NO_THROW(Frames(1));
    }
    // For the Update case this gives: 'board/piece': Thrower.Update threw: boom in Update; the
    // component is switched off.
    std::string line = std::string("'board/piece': Thrower.") + GetParam().step + " threw: boom in " +
                       ThrowIn_Name(GetParam().where) + "; the component is switched off";
    // Exactly one line also proves the switching off: a component still running would throw from
    // Update again in each of the four frames.
    EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_EQ(ends.ended, GetParam().where == ThrowIn::OnDestroy ? 5 : 4) << "every frame reached its end";
    // After the OnDestroy case the piece is gone along with both components, so the thrower
    // pointer must not be read.
    if (GetParam().where != ThrowIn::OnDestroy) {
        EXPECT_FALSE(thrower->enabled());
        EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "neighbour.Update"), 4)
            << "the other component of the object runs on";
    }
    if (GetParam().where == ThrowIn::Routine) {
        EXPECT_FALSE(Journal::Has("routine went on"));
    }
    // The world belongs to the fixture and outlives this local, so the system is taken out before
    // ends goes out of scope.
    world->RemoveSystem(&ends);
}

// The test names come from ThrowIn_Name and not from the step text, because GoogleTest accepts
// only letters, digits and underscores there and Invoke("Explode") has quotes and brackets.
INSTANTIATE_TEST_SUITE_P(
    Steps, FaultTest,
    ::testing::Values(Case{ThrowIn::Awake, "Awake"}, Case{ThrowIn::OnEnable, "OnEnable"},
                      Case{ThrowIn::Start, "Start"}, Case{ThrowIn::FixedUpdate, "FixedUpdate"},
                      Case{ThrowIn::Update, "Update"}, Case{ThrowIn::LateUpdate, "LateUpdate"},
                      Case{ThrowIn::Routine, "routine"}, Case{ThrowIn::Invoke, "Invoke(\"Explode\")"},
                      Case{ThrowIn::OnDestroy, "OnDestroy"}),
    [](const auto& param) { return ThrowIn_Name(param.param.where); });

// A routine awaiting one that throws stops with it instead of going on as if the inner one had finished.
TEST_F(WorldTest, ARoutineAwaitingAFailedOneStopsToo) {
    struct Nested : eng::Component {
        eng::Routine Inner() {
            co_await eng::NextFrame{};
            throw std::runtime_error("inner");
        }
        eng::Routine Outer() {
            // Outer is suspended here when Inner throws in a later frame. The log names the
            // component and "routine", not which of the two coroutines failed.
            co_await Inner();
            Journal::Add("outer went on");
        }
        void Start() override { StartCoroutine(Outer()); }
    };
    eng::LogCapture log;
    world->CreateObject("nest")->AddComponent<Nested>();
    Frames(3);
    EXPECT_TRUE(log.Contains("'nest': Nested.routine threw: inner"));
    EXPECT_FALSE(Journal::Has("outer went on"));
}

TEST_F(WorldTest, AnAsyncLoadOfAMissingSceneFailsOnceAndTheFramesGoOn) {
    world->LoadScene(0);
    FrameEnds ends;
    world->AddSystem(&ends);
    eng::LogCapture log;
    eng::AsyncOperation op = world->LoadSceneAsync(42);
    ASSERT_NO_THROW(Frames(5));
    // A failed load still counts as done, so code that polls isDone does not wait forever; error
    // tells the two outcomes apart.
    EXPECT_TRUE(op.isDone());
    EXPECT_THAT(op.error(), ::testing::HasSubstr("no scene with build index 42"));
    EXPECT_EQ(log.Count("no scene with build index 42"), 1);
    EXPECT_EQ(ends.ended, 5);
    EXPECT_EQ(world->activeSceneIndex(), 0) << "the current scene stays";
    EXPECT_NE(world->Find("Board"), nullptr);

    // The same for a load asked for during a frame.
    struct Asker : eng::Component {
        // This asks again in both frames below, and both still reach EndFrame: 5 + 2 = 7.
        void Update() override { world().LoadScene(42); }
    };
    world->CreateObject("asker")->AddComponent<Asker>();
    ASSERT_NO_THROW(Frames(2));
    EXPECT_EQ(ends.ended, 7);
    EXPECT_NE(world->Find("Board"), nullptr);
    world->RemoveSystem(&ends);
}

}  // namespace
}  // namespace coretest
