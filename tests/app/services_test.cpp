// The engine picks each platform service from its options: headless runs draw offscreen, play silently
// and step at the fixed frame time; each service can be chosen on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/app/engine.h"
#include "platform/core/time.h"
#include "support/temp_dir.h"

namespace {

// Builds engines from different options and checks by name which video, audio and clock service
// each one picks, then tests the clocks themselves. A ServiceCase pairs options with the three
// expected names, and the Services suite runs once per case. The cases start from Headless() or
// default options and change one choice through With, which shows that the other services keep
// their defaults.
struct ServiceCase {
    const char* label;
    eng::EngineOptions options;
    const char* video;
    const char* audio;
    const char* clock;
};
// GoogleTest finds this overload by its name and prints the label for a case; without it, it would
// dump the struct's bytes.
void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.label;
}

eng::EngineOptions Headless() {
    eng::EngineOptions o;
    o.headless = true;
    return o;
}
// Takes the options by value, so the change lands on a copy that is returned and can be written
// inline in the case table.
eng::EngineOptions With(eng::EngineOptions o, auto change) {
    change(o);
    return o;
}

class Services : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(Services, FollowTheOptions) {
    testsupport::TempDir dir;
    eng::EngineOptions options = GetParam().options;
    // The cases are built before any test runs, so the folder, which exists only during the test,
    // is filled in here.
    options.dataDir = dir.path();
    eng::Engine engine(options, nullptr);
    eng::RendererOptions renderer;
    EXPECT_STREQ(engine.MakeVideo(renderer)->name(), GetParam().video);
    EXPECT_STREQ(engine.MakeAudioOutput()->name(), GetParam().audio);
    EXPECT_STREQ(engine.clock().name(), GetParam().clock);
}

INSTANTIATE_TEST_SUITE_P(
    Options, Services,
    ::testing::Values(
        ServiceCase{"Headless", Headless(), "offscreen", "silent", "fixed"},
        ServiceCase{"NullVideo", With(Headless(), [](auto& o) { o.video = eng::VideoService::Null; }), "null",
                    "silent", "fixed"},
        // SDL's dummy sound driver (set for these tests) gives the silent output, as no device would.
        ServiceCase{"DeviceWithoutOne",
                    With(Headless(), [](auto& o) { o.audio = eng::AudioService::Device; }), "offscreen",
                    "silent", "fixed"},
        ServiceCase{"RealClock", With(Headless(), [](auto& o) { o.clock = eng::ClockService::Real; }),
                    "offscreen", "silent", "real"},
        ServiceCase{"WindowRunWithoutAWindow",
                    With(eng::EngineOptions{}, [](auto& o) { o.video = eng::VideoService::Offscreen; }),
                    "offscreen", "silent", "real"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(Clocks, FixedRepeatsTheFrameTimeAndRealMeasures) {
    auto fixed = eng::MakeFixedClock(0.02f);
    // Exact comparison works because the clock hands back the stored value and measures nothing.
    EXPECT_EQ(fixed->NextFrame(), 0.02f);
    EXPECT_EQ(fixed->NextFrame(), 0.02f);

    auto real = eng::MakeRealClock(1.f / 60);
    EXPECT_EQ(real->NextFrame(), 1.f / 60) << "nothing to measure before the first frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    float dt = real->NextFrame();
    // The sleep lasts at least 20 ms; the bound sits a little lower to allow for rounding, and the
    // upper one is wide enough for a busy machine.
    EXPECT_GE(dt, 0.019f);
    EXPECT_LT(dt, 1.f);
}

TEST(Clocks, TheEngineStepsByItsClock) {
    testsupport::TempDir dir;
    eng::EngineOptions options = Headless();
    options.dataDir = dir.path();
    options.frameTime = 0.05f;
    eng::Engine engine(options, nullptr);
    double start = eng::Time::unscaledTime();
    engine.StepFrames(4);
    // Four frames of 0.05 s make 0.2 s. The start is subtracted because the time is static and may
    // already have been moved on by earlier tests.
    EXPECT_NEAR(eng::Time::unscaledTime() - start, 0.2, 1e-5);
    EXPECT_EQ(eng::Time::unscaledDeltaTime(), 0.05f);
}

}  // namespace
