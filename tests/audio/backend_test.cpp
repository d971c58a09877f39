// The sound device and its absence. Each test runs in its own process (gtest_discover_tests), so
// setting SDL_AUDIODRIVER here does not leak into other tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio_test_support.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace {

using namespace audio_test;
using eng::AudioSystem;

const std::filesystem::path kCues =
    std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Audio" / "cues.json";

void ExpectNoTrouble(const eng::LogCapture& log) {
    EXPECT_LE(log.lines().size(), 1u);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.level, eng::LogLevel::Log) << line.text;
}

TEST(Backend, DummyDriverRunsSilentlyAndStillMixes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::LogCapture log;
    AudioSystem audio{eng::OpenAudioDevice()};
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_STREQ(audio.output().name(), "silent");
    audio.LoadCues(kCues);
    audio.Play("Box Blast");
    EXPECT_TRUE(audio.IsPlaying("Box Blast"));
    EXPECT_GT(Peak(Render(audio, 4096)), 0.05f);
    ExpectNoTrouble(log);
}

TEST(Backend, UnusableDriverFallsBackToSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::LogCapture log;
    AudioSystem audio{eng::OpenAudioDevice()};
    EXPECT_FALSE(audio.deviceOpen());
    audio.AddCue(Exact("Tone"), SineClip(441, 0.2));
    audio.Play("Tone");
    EXPECT_GT(Peak(Render(audio, 1024)), 0.9f);
    ExpectNoTrouble(log);
}

TEST(Backend, ForcedSilenceLogsNothing) {
    eng::LogCapture log;
    AudioSystem audio{eng::MakeSilentAudio()};
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(log.lines().empty());
}

TEST(Backend, SilentVoicesMoveOnWithTheFrames) {
    AudioSystem audio;
    audio.LoadCues(kCues);
    eng::World world;
    eng::Time::Of(world).unscaledDeltaTime = 1.f / 60;
    eng::Time::Of(world).timeScale = 0;  // a paused game still lets its sounds finish

    audio.Play("Jet Pack");
    audio.Play("Shoot");
    double shoot = audio.CueSeconds("Shoot");
    int frames = 0;
    while (audio.IsPlaying("Shoot") && frames < 600) {
        audio.EndFrame();
        ++frames;
    }
    // Pitch varies by up to ±5 %, so the cue lasts between its length / 1.05 and / 0.95.
    EXPECT_GE(frames, int(shoot / 1.05 * 60));
    EXPECT_LE(frames, int(shoot / 0.95 * 60) + 1);
    for (int i = 0; i < 300; ++i)
        audio.EndFrame();
    EXPECT_TRUE(audio.IsPlaying("Jet Pack"));
}

TEST(Backend, DiskDriverPlaysThroughTheDeviceCallback) {
    TempDir dir;
    const auto file = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioSystem audio{eng::OpenAudioDevice()};
        ASSERT_TRUE(audio.deviceOpen());
        audio.AddCue(Exact("Hum", true), SineClip(450, 0.1, 0.5f));
        audio.AddCue(Exact("Blip"), SineClip(900, 0.05, 0.25f));
        audio.Play("Hum");
        audio.Play("Blip");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(audio.IsPlaying("Hum"));
        EXPECT_FALSE(audio.IsPlaying("Blip"));  // the callback played it to its end
        EXPECT_EQ(audio.outputRate(), 44100);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);)
        samples.push_back(s);
    ASSERT_GT(samples.size(), 2u * 4410);
    // The blip overlapped the hum: 0.5 sin x + 0.25 sin 2x peaks at 0.649, above the hum alone.
    EXPECT_NEAR(Peak(samples), 0.649f, 0.01f);
    // The last 0.1 s is the hum alone, still looping at its own frequency.
    std::vector<float> tail = Left(std::vector<float>(samples.end() - 2 * 4410, samples.end()));
    EXPECT_NEAR(Peak(tail), 0.5f, 0.01f);
    EXPECT_NEAR(ZeroCrossings(tail), 90, 2);
}

}  // namespace
