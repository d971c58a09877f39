// Clips: curves on transforms and on component fields, clip lengths, the single-clip component.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/core/log.h"

namespace animtest {
namespace {

using eng::AnimationLibrary;

// Plays clips through the single-clip component, checks what reaches transforms, component fields
// and child objects, then reads clip lengths and counts fired events. FadeTest builds the Root,
// Body, Badge tree that "Test/Fade" animates and starts the clip in SetUp, so its tests only step
// frames and compare. A default frame is a tenth of a second, so Frames(5) lands at 0.5 s. The
// later tests build their own objects and take clips by name from the shared library, one of them
// defined inline.
class FadeTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        root = world->CreateObject("Root");
        // The z of 5 lets a test tell an axis the clip left alone from one it overwrote with 0.
        root->transform().SetLocalPosition({0, 0, 5});
        body = world->CreateObject("Body", &root->transform());
        tint = body->AddComponent<Tint>();
        badge = world->CreateObject("Badge", &body->transform());
        animation = root->AddComponent<eng::Animation>();
        animation->SetClip(AnimationLibrary::Shared().Clip("Test/Fade"));
        animation->Play();
    }
    eng::GameObject *root = nullptr, *body = nullptr, *badge = nullptr;
    Tint* tint = nullptr;
    eng::Animation* animation = nullptr;
};

TEST_F(FadeTest, ComponentFieldsFollowTheirKeys) {
    Frames(5);  // 0.5 s
    // Halfway between the two keys: "#ffffff" has no alpha digits and reads as 1, 1, 1, 1, while
    // "#ff000000" is 1, 0, 0, 0, so red stays 1 and the other three meet at 0.5.
    EXPECT_NEAR(tint->color.r, 1.f, 1e-4);
    EXPECT_NEAR(tint->color.g, 0.5f, 1e-4);
    EXPECT_NEAR(tint->color.b, 0.5f, 1e-4);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4) << "\"#ffffff\" and \"#ff000000\" blend through the colour reader";
    EXPECT_NEAR(tint->offset.x, 1.f, 1e-4);
    EXPECT_NEAR(tint->offset.y, -2.f, 1e-4);
    EXPECT_TRUE(tint->lit) << "booleans step";
    EXPECT_EQ(tint->label, "b") << "strings step";
    EXPECT_EQ(tint->count, 0) << "integers step";
    EXPECT_FLOAT_EQ(tint->alpha, 0.25f) << "a numeric curve asked to step";

    Frames(2);  // 0.7 s
    EXPECT_FALSE(tint->lit);
    // Seven frames plus these five make 1.2 s. The held values are the last keys themselves, as
    // with count, which was still 0 at 0.5 s and is now 10.
    Frames(5);  // past the end: the last keys hold
    EXPECT_EQ(tint->count, 10);
    EXPECT_FLOAT_EQ(tint->alpha, 1.f);
    EXPECT_FLOAT_EQ(tint->color.a, 0.f);
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(FadeTest, TransformCurvesWriteOnlyTheirAxes) {
    Frames(5);
    eng::Vec3 p = root->transform().localPosition();
    EXPECT_NEAR(p.x, 2.f, 1e-4);
    EXPECT_NEAR(p.y, 1.f, 1e-4);
    EXPECT_FLOAT_EQ(p.z, 5.f) << "a two-axis position leaves z alone";
    EXPECT_NEAR(root->transform().localEulerAngles().z, 45.f, 1e-2);
    eng::Vec3 s = root->transform().localScale();
    EXPECT_NEAR(s.x, 2.f, 1e-4);
    EXPECT_NEAR(s.y, 2.f, 1e-4);
    EXPECT_FLOAT_EQ(s.z, 1.f);
    EXPECT_TRUE(badge->activeSelf()) << "switched on at 0.45 s";
}

TEST_F(FadeTest, ActiveCurveSwitchesAnInactiveChild) {
    Frames(1);
    EXPECT_FALSE(badge->activeSelf()) << "the first key switches it off";
    // From 0.1 s to 0.5 s, across the switch at 0.45 s. The badge is inactive by now, so the clip
    // has to reach an object that is switched off.
    Frames(4);
    EXPECT_TRUE(badge->activeSelf());
}

TEST_F(FadeTest, MissingTargetsWarnOnceAndTheRestStillPlays) {
    // Body goes before the first frame, so from here on the test reads only root. Several curves
    // address Body, and five frames are stepped, yet a single warning is expected.
    world->DestroyImmediate(body);
    eng::LogCapture log;
    Frames(5);
    EXPECT_EQ(log.Count("no object 'Body' under 'Root'"), 1);
    EXPECT_NEAR(root->transform().localPosition().x, 2.f, 1e-4);
}

TEST_F(AnimTest, ClipLengthsAreReadable) {
    eng::Animator* panel = MakeAnimator("Test/Panel");
    EXPECT_FLOAT_EQ(panel->GetClipLength("Test/PopIn"), 0.3f) << "stated length beyond the last key";
    EXPECT_FLOAT_EQ(panel->GetClipLength("Test/PopOut"), 0.5f) << "length from the last key and event";
    EXPECT_FLOAT_EQ(panel->GetClipLength("PopOut"), 0.5f) << "named without its folder";
    ASSERT_EQ(panel->clips().size(), 2u);

    // Play takes the name of a state, not of a clip; the current length is then that of the clip
    // the state shows.
    panel->Play("Closing");
    EXPECT_FLOAT_EQ(panel->currentClipLength(), 0.5f);

    eng::Animator* spin = MakeAnimator("Test/Switch");
    EXPECT_EQ(spin->clips().size(), 1u) << "two states share one clip";

    eng::LogCapture log;
    // An unknown clip gives length 0 and a log line instead of an exception.
    EXPECT_EQ(panel->GetClipLength("Test/Spin"), 0.f);
    EXPECT_TRUE(log.Contains("no clip 'Test/Spin'"));

    auto* effect = world->CreateObject("Effect")->AddComponent<eng::Animation>();
    EXPECT_EQ(effect->length(), 0.f);
    effect->SetClip(AnimationLibrary::Shared().Clip("Test/Beat"));
    EXPECT_FLOAT_EQ(effect->length(), 1.f);
}

TEST_F(AnimTest, SingleClipFiresItsEndEventOncePerPlay) {
    eng::GameObject* o = world->CreateObject("Effect");
    o->AddComponent<PanelHook>();
    auto* animation = o->AddComponent<eng::Animation>();
    animation->SetClip(AnimationLibrary::Shared().Clip("Test/PopOut"));
    animation->Play();
    eng::Time::SetTimeScale(2);
    // At time scale 2 a 0.3 s frame is worth 0.6 s, more than the whole 0.5 s clip. The first
    // frame passes the end, and the nine after it must not fire the event again.
    Frames(10, 0.3f);
    EXPECT_EQ(CountCalls("OnClosed"), 1);
    EXPECT_FALSE(animation->isPlaying());
    animation->Play();
    Frames(10, 0.3f);
    EXPECT_EQ(CountCalls("OnClosed"), 2);
}

TEST_F(AnimTest, EventThatHidesTheObjectStopsTheEventsAfterIt) {
    eng::GameObject* o = world->CreateObject("Effect");
    o->AddComponent<PanelHook>()->hideWhenClosed = true;
    auto* animation = o->AddComponent<eng::Animation>();
    animation->SetClip(AnimationLibrary::Shared().Clip("Test/HideThenBeat"));
    animation->Play();
    Frames(5);
    EXPECT_EQ(CountCalls("OnClosed"), 1);
    EXPECT_EQ(CountCalls("Beat"), 0);
}

TEST_F(AnimTest, FieldValueThatDoesNotFitIsReportedWhenPlayed) {
    // Defining the clip succeeds although "far" is no offset: the mismatch shows only once the
    // curve meets the field of a real Tint.
    AnimationLibrary::Shared().DefineClip("Inline/BadOffset", eng::Json::parse(R"({
        "format": 1,
        "curves": [{"path": "", "component": "Tint", "field": "offset",
                    "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": "far"}]}]})"),
                                          "inline.clip.json");
    eng::GameObject* o = world->CreateObject("Tinted");
    auto* tint = o->AddComponent<Tint>();
    auto* animation = o->AddComponent<eng::Animation>();
    animation->SetClip(AnimationLibrary::Shared().Clip("Inline/BadOffset"));
    animation->Play();
    // Capturing starts after Play, so the one error has to come from stepping, and three frames
    // must not repeat it.
    eng::LogCapture log;
    Frames(3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
    // A result of 0 from rfind means the text starts with this prefix: the name given to
    // DefineClip, then the JSON pointer to the second key's value.
    EXPECT_EQ(log.lines()[0].text.rfind("inline.clip.json: /curves/0/keys/1/value: ", 0), 0u)
        << log.lines()[0].text;
    EXPECT_EQ(tint->offset, (eng::Vec2{0, 0}));
}

}  // namespace
}  // namespace animtest
