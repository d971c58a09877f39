// The state machine: triggers, bools, exit times, events at the end of a clip, activation.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/core/log.h"

namespace animtest {
namespace {

using eng::Animator;

// Setting a trigger changes nothing by itself; the next step takes the transition and clears it.
TEST_F(AnimTest, TriggerMovesToItsStateAndIsConsumed) {
    Animator* a = MakeAnimator("Test/Panel");
    EXPECT_TRUE(a->IsInState("Hidden"));
    Frames(3);
    EXPECT_TRUE(a->IsInState("Hidden"));

    a->SetTrigger("isOpen");
    EXPECT_TRUE(a->IsTriggerSet("isOpen"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Open"));
    EXPECT_FALSE(a->IsTriggerSet("isOpen"));
    // The step that enters Open also advances it by the full frame: 0.1 s of a 0.3 s clip.
    EXPECT_NEAR(a->normalizedTime(), 0.1f / 0.3f, 1e-4);
    // The pop-in pose of its first frame.
    EXPECT_NEAR(a->transform().localScale().x, 0.4f, 1e-4);
    Frames(5);
    EXPECT_TRUE(a->IsInState("Open")) << "a clip that does not loop holds its last pose";
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.f);
}

TEST_F(AnimTest, TriggerWaitsUntilAStateConsumesIt) {
    Animator* a = MakeAnimator("Test/Panel");
    a->SetTrigger("isClose");  // nothing leaves Hidden on isClose
    Frames(4);
    EXPECT_TRUE(a->IsInState("Hidden"));
    EXPECT_TRUE(a->IsTriggerSet("isClose"));

    a->SetTrigger("isOpen");
    Frames(1);
    // isClose is already set here, yet the step stops at Open: one transition is taken, and the
    // kept trigger acts in the next step.
    EXPECT_TRUE(a->IsInState("Open"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Closing")) << "the kept trigger fires as soon as a transition uses it";
    EXPECT_FALSE(a->IsTriggerSet("isClose"));
}

TEST_F(AnimTest, ResetTriggerClearsIt) {
    Animator* a = MakeAnimator("Test/Panel");
    a->SetTrigger("isOpen");
    a->ResetTrigger("isOpen");
    Frames(3);
    EXPECT_TRUE(a->IsInState("Hidden"));

    // Reset after a frame where no transition could use it.
    a->Play("Open");
    // Nothing in Open uses isOpen, so it is still pending two frames later. If ResetTrigger failed
    // to clear it, Hidden would move to Open after the Play below.
    a->SetTrigger("isOpen");
    Frames(2);
    EXPECT_TRUE(a->IsTriggerSet("isOpen"));
    a->ResetTrigger("isOpen");
    a->Play("Hidden");
    Frames(2);
    EXPECT_TRUE(a->IsInState("Hidden"));
}

// The two bools together choose the state: isPlay with fast off leads to Spin, isPlay with fast on
// leads to Fast. Unlike triggers they are not consumed, so they hold until set again.
TEST_F(AnimTest, BoolConditionsAllHaveToHold) {
    Animator* a = MakeAnimator("Test/Switch");
    EXPECT_FALSE(a->GetBool("isPlay"));
    EXPECT_TRUE(a->GetBool("fast")) << "the file's default";

    a->SetBool("fast", false);
    Frames(2);
    EXPECT_TRUE(a->IsInState("Idle")) << "isPlay still false";

    a->SetBool("isPlay", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Spin"));
    Frames(4);
    EXPECT_TRUE(a->IsInState("Spin")) << "an any-state transition that may not restart its own state";
    // Five frames of 0.1 s make half of a 1 s turn, hence 180 degrees. A restart on every frame
    // would keep the time at 0.1.
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4);
    EXPECT_NEAR(a->transform().localEulerAngles().z, 180.f, 1e-2);

    a->SetBool("isPlay", false);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FALSE(a->GetBool("isPlay"));

    a->SetBool("fast", true);
    a->SetBool("isPlay", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Fast"));
    // One frame of 0.1 s at speed 2 covers 0.2 of the clip.
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-4) << "state speed 2";
}

// Compares both settings of keepStateOnDisable on one animator. By default, reactivation returns
// it to Idle and puts the bools back to the file's defaults, isPlay false and fast true.
TEST_F(AnimTest, ActivationStartsOverUnlessStateIsKept) {
    eng::GameObject* o = nullptr;
    Animator* a = MakeAnimator("Test/Switch", &o);
    a->SetBool("isPlay", true);
    a->SetBool("fast", false);
    Frames(2);
    ASSERT_TRUE(a->IsInState("Spin"));

    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FALSE(a->GetBool("isPlay"));
    EXPECT_TRUE(a->GetBool("fast"));

    a->keepStateOnDisable = true;
    a->SetBool("isPlay", true);
    a->SetBool("fast", false);
    Frames(2);
    o->SetActive(false);
    Frames(3);  // an inactive object's animator does not run
    o->SetActive(true);
    EXPECT_TRUE(a->IsInState("Spin"));
    // Two active frames count and the three inactive ones do not; otherwise this would be 0.5.
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-4);
}

// Covers two ways of holding still, disabling the component and a speed of 0. Both must resume
// from the time reached, without a jump for the frames missed.
TEST_F(AnimTest, DisabledAnimatorAndSpeedZeroHoldStill) {
    Animator* a = MakeAnimator("Test/Beat");
    a->keepStateOnDisable = true;
    Frames(2);
    a->SetEnabled(false);
    Frames(3);
    a->SetEnabled(true);
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-4);
    a->speed = 0;
    Frames(3);
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-4);
    a->speed = 2;
    Frames(1);
    // Continues from 0.2 and adds 0.1 s at speed 2.
    EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4);
}

// Both animators live in the same world and get the same steps, so unscaledTime is the only
// difference between them.
TEST_F(AnimTest, UnscaledAnimatorRunsWhilePaused) {
    Animator* scaled = MakeAnimator("Test/Beat");
    Animator* unscaled = MakeAnimator("Test/Beat");
    unscaled->unscaledTime = true;
    eng::Time::SetTimeScale(0);
    Frames(3);
    EXPECT_NEAR(scaled->normalizedTime(), 0.f, 1e-6);
    EXPECT_NEAR(unscaled->normalizedTime(), 0.3f, 1e-4);
}

TEST_F(AnimTest, UnknownNamesWarnOnceAndChangeNothing) {
    Animator* a = MakeAnimator("Test/Panel");
    eng::LogCapture log;
    a->SetTrigger("isOpne");
    a->SetTrigger("isOpne");
    // The name exists but with another kind, so the call must neither fire the trigger nor pass
    // silently.
    a->SetBool("isOpen", true);  // a trigger, not a bool
    a->Play("Nowhere");
    Frames(1);
    EXPECT_TRUE(a->IsInState("Hidden"));
    EXPECT_EQ(log.Count("no trigger parameter 'isOpne'"), 1);
    EXPECT_EQ(log.Count("no bool parameter 'isOpen'"), 1);
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
}

// Calls the operations through the type information, with names and arguments as strings.
// SetTrigger still needs a frame to take effect, while Play changes the state at once.
TEST_F(AnimTest, OperationsByNameDriveTheAnimator) {
    Animator* a = MakeAnimator("Test/Panel");
    const eng::TypeInfo& type = a->typeInfo();
    ASSERT_TRUE(type.call(*a, "SetTrigger", "isOpen"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Open"));
    ASSERT_TRUE(type.call(*a, "Play", "Closing"));
    EXPECT_TRUE(a->IsInState("Closing"));
}

// The closing clip's event sits at its very end; a big frame at double speed jumps past it.
struct EndEventCase {
    const char* name;
    float timeScale;
    // Frame length before scaling. Each step moves the clip by frame * timeScale, so 0.3 at scale
    // 2 gives 0.6 s and passes the 0.5 s end in a single step.
    float frame;
    bool hideWhenClosed;
};

class EndEventTest : public AnimTest, public ::testing::WithParamInterface<EndEventCase> {};

// Counts the steps from the close trigger to the event and checks the clip time they add up to. At
// scale 2 with 0.1 s frames, two steps give 0.4 s, too early, and the third gives 0.6 s.
TEST_P(EndEventTest, FiresExactlyOnceAtTheEnd) {
    const EndEventCase& c = GetParam();
    eng::GameObject* o = nullptr;
    Animator* a = MakeAnimator("Test/Panel", &o);
    o->AddComponent<PanelHook>()->hideWhenClosed = c.hideWhenClosed;
    eng::Time::SetTimeScale(c.timeScale);
    a->Play("Open");
    Frames(1, c.frame);
    a->SetTrigger("isClose");

    // Until the clip's 0.5 s have passed the event has not fired.
    int framesToEnd = 0;
    // The limit of 100 frames ends the loop if the event never comes, and the checks below then
    // fail instead of the test hanging.
    while (CountCalls("OnClosed") == 0 && framesToEnd < 100) {
        Frames(1, c.frame);
        ++framesToEnd;
        if (CountCalls("OnClosed") == 0) {
            // The margin allows for float rounding, where steps adding up to 0.5 s may land just
            // short of the end.
            EXPECT_LT(framesToEnd * c.frame * c.timeScale, 0.5f + 1e-4);
        }
    }
    EXPECT_GE(framesToEnd * c.frame * c.timeScale, 0.5f - 1e-4);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.f) << "the end pose is written before the event";
    // Runs well past the end to show that neither holding the last pose nor leaving the state
    // fires the event again.
    Frames(20, c.frame);
    EXPECT_EQ(CountCalls("OnClosed"), 1);
    if (c.hideWhenClosed) {
        EXPECT_FALSE(o->activeSelf());
        o->SetActive(true);
        // The hidden object took no further steps, so it is the restart on activation that brings
        // the animator back to Hidden.
        EXPECT_TRUE(a->IsInState("Hidden"));
    } else {
        EXPECT_TRUE(a->IsInState("Hidden")) << "left by the exit-time transition";
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, EndEventTest,
                         ::testing::Values(EndEventCase{"Scale1", 1, 0.1f, false},
                                           EndEventCase{"Scale2", 2, 0.1f, false},
                                           EndEventCase{"Scale2BigFrame", 2, 0.3f, false},
                                           EndEventCase{"Scale1Hides", 1, 0.1f, true},
                                           EndEventCase{"Scale2BigFrameHides", 2, 0.3f, true}),
                         [](const ::testing::TestParamInfo<EndEventCase>& p) { return p.param.name; });

TEST_F(AnimTest, LoopingClipFiresOncePerPass) {
    eng::GameObject* o = nullptr;
    Animator* a = MakeAnimator("Test/Beat", &o);
    o->AddComponent<PanelHook>();
    Frames(35);                        // 3.5 s
    EXPECT_EQ(CountCalls("Beat"), 4);  // 0.25, 1.25, 2.25, 3.25
    EXPECT_EQ(CountCalls("Add3"), 4) << "the event at 0 fires at the start of every pass, the first included";
    // Normalized time keeps counting whole passes instead of wrapping: 3 passes and a half.
    EXPECT_NEAR(a->normalizedTime(), 3.5f, 1e-3);
    EXPECT_NEAR(o->transform().localScale().x, 2.f, 1e-3) << "the pose wraps to the middle of a pass";

    eng::Time::SetTimeScale(2);
    Calls().clear();
    // Ten steps of 0.6 s take the clip from 3.5 to 9.5, crossing 4.25, 5.25 and so on up to 9.25,
    // which is six beats.
    Frames(10, 0.3f);  // 6 s in big steps
    EXPECT_EQ(CountCalls("Beat"), 6);
}

// One event must reach both hooks, once each, rather than stop at the first component that has the
// operation.
TEST_F(AnimTest, EventsReachEveryComponentWithTheOperation) {
    eng::GameObject* o = nullptr;
    MakeAnimator("Test/Beat", &o);
    o->AddComponent<PanelHook>();
    o->AddComponent<EchoHook>();
    Frames(3);  // past 0.25 s
    EXPECT_EQ(CountCalls("Beat"), 1);
    EXPECT_EQ(CountCalls("Echo.Beat"), 1);
}

TEST_F(AnimTest, EventWithoutReceiverWarnsOnce) {
    MakeAnimator("Test/Beat");
    eng::LogCapture log;
    // In 2.5 s the Beat event is passed three times, at 0.25, 1.25 and 2.25, but only one warning
    // may appear.
    Frames(25);
    EXPECT_EQ(log.Count("animation event 'Beat' has no receiver"), 1);
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace animtest
