// Playback through the mixer, rendered in pull mode on the silent backend.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "audio_test_support.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace {

using namespace audio_test;
using eng::AudioSystem;

class Playback : public ::testing::Test {
  protected:
    AudioSystem audio;
};

struct PitchCase {
    const char* label;
    float pitch;
};
void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << c.label;
}

class PitchTest : public Playback, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, ScalesDurationAndFrequency) {
    const float pitch = GetParam().pitch;
    audio.AddCue(Exact("Tone"), SineClip(441, 0.5));
    audio.PlayWith("Tone", 1, pitch);
    std::vector<float> out = Left(Render(audio, 44100 * 2));

    // The sound lasts 0.5 s / pitch ...
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0) last = i;
    }
    EXPECT_NEAR(double(last + 1) / 44100, 0.5 / pitch, 2.0 / 44100);
    EXPECT_FALSE(audio.IsPlaying("Tone"));

    // ... and its sign changes per second scale with the pitch: 882 × pitch.
    std::vector<float> sounding(out.begin(), out.begin() + std::ptrdiff_t(last));
    double rate = ZeroCrossings(sounding) / (double(sounding.size()) / 44100);
    EXPECT_NEAR(rate, 882 * pitch, 882 * pitch * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchTest,
                         ::testing::Values(PitchCase{"octave_up", 2}, PitchCase{"unity", 1},
                                           PitchCase{"octave_down", 0.5f}, PitchCase{"fifth_up", 1.5f}),
                         audio_test::ByLabel{});

TEST_F(Playback, ResamplesByInterpolationNotByDroppingSamples) {
    // At pitch 1.37 output sample i reads clip position 1.37 i; with linear interpolation a 441 Hz sine
    // stays within 0.005 of the true curve (nearest-sample reading would be off by up to 0.06).
    audio.AddCue(Exact("Tone"), SineClip(441, 1));
    audio.PlayWith("Tone", 1, 1.37f);
    std::vector<float> out = Left(Render(audio, 20000));
    double worst = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double expected = std::sin(2 * std::numbers::pi * 441 * 1.37 * double(i) / 44100);
        worst = std::max(worst, std::abs(out[i] - expected));
    }
    EXPECT_LT(worst, 0.005);
}

TEST_F(Playback, LoopsKeepPlayingOneShotsEndAndStopSilences) {
    audio.AddCue(Exact("Loop", true), SineClip(450, 0.1));  // 45 whole periods
    audio.AddCue(Exact("Once"), ConstantClip(0.25f, 0.1));
    audio.Play("Loop");
    audio.Play("Once");

    std::vector<float> first = Left(Render(audio, 4410));  // 0.1 s: both sound
    EXPECT_FLOAT_EQ(first[100], 0.25f + float(std::sin(2 * std::numbers::pi * 450 * 100 / 44100)));
    std::vector<float> later = Left(Render(audio, 44100));  // 1 s more: ten loops
    EXPECT_TRUE(audio.IsPlaying("Loop"));
    EXPECT_FALSE(audio.IsPlaying("Once"));
    std::vector<float> tail(later.end() - 4410, later.end());
    EXPECT_GT(Peak(tail), 0.99f);
    // The loop wraps seamlessly: the second holds exactly 450 whole periods.
    EXPECT_NEAR(ZeroCrossings(later), 900, 1);

    audio.Stop("Loop");
    EXPECT_FALSE(audio.IsPlaying("Loop"));
    EXPECT_EQ(Peak(Render(audio, 2048)), 0.f);
}

TEST_F(Playback, PlayingAgainRestartsTheOnePlayback) {
    audio.AddCue(Exact("Once"), ConstantClip(0.5f, 0.1));
    audio.Play("Once");
    audio.Play("Once");  // the same frame: still one voice, not two summed
    EXPECT_FLOAT_EQ(Peak(Render(audio, 100)), 0.5f);

    Render(audio, 3000);
    audio.Play("Once");  // restarted from the start: a whole 0.1 s still to go
    EXPECT_EQ(PlayedFrames(audio, "Once", 10000), 4410);
}

TEST_F(Playback, VolumesOfCueGroupAndMasterMultiply) {
    audio.AddCue(Exact("Effect"), ConstantClip(0.8f, 1));
    auto music = Exact("Tune", false, eng::AudioGroup::Music);
    audio.AddCue(music, ConstantClip(0.1f, 1));
    auto level = [&](auto change) {
        change();
        audio.Play("Effect");
        audio.Play("Tune");
        return Left(Render(audio, 64))[10];
    };
    EXPECT_FLOAT_EQ(level([] {}), 0.9f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetCueVolume("Effect", 0.5f); }), 0.5f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetGroupVolume(eng::AudioGroup::Sound, 0.5f); }), 0.3f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetMasterVolume(0.5f); }), 0.15f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetGroupMute(eng::AudioGroup::Music, true); }), 0.1f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetGroupMute(eng::AudioGroup::Music, false); }), 0.15f);
    EXPECT_FLOAT_EQ(level([&] { audio.SetMasterVolume(0); }), 0.f);
    EXPECT_TRUE(audio.IsPlaying("Effect"));  // a silenced voice still runs its course

    // A volume change reaches a sound already playing.
    audio.SetMasterVolume(1);
    audio.Play("Effect");
    Render(audio, 64);
    audio.SetGroupVolume(eng::AudioGroup::Sound, 1);
    EXPECT_FLOAT_EQ(Left(Render(audio, 64))[10], 0.4f + 0.1f);
}

TEST_F(Playback, SilencedVoicesKeepTime) {
    audio.AddCue(Exact("Once"), ConstantClip(0.5f, 0.1));
    audio.SetGroupMute(eng::AudioGroup::Sound, true);
    audio.Play("Once");
    Render(audio, 4000);
    audio.SetGroupMute(eng::AudioGroup::Sound, false);
    EXPECT_EQ(PlayedFrames(audio, "Once", 10000), 410);
}

TEST_F(Playback, PlayDrawsVolumeAndPitchAroundTheCueSettings) {
    eng::CueSettings s;  // the defaults: volume 0.75 ± 5 %, pitch 1 ± 5 %
    s.name = "Varied";
    audio.AddCue(s, ConstantClip(1, 0.1));
    std::set<float> volumes;
    for (int i = 0; i < 40; ++i) {
        audio.Play("Varied");
        float v = Left(Render(audio, 1))[0];
        EXPECT_GE(v, 0.7125f - 1e-6f);
        EXPECT_LE(v, 0.7875f + 1e-6f);
        volumes.insert(v);
        // 4410 samples at pitch 0.95 to 1.05 last 4200 to 4642 frames.
        int frames = PlayedFrames(audio, "Varied", 10000) + 1;
        EXPECT_GE(frames, 4200);
        EXPECT_LE(frames, 4643);
    }
    EXPECT_GT(volumes.size(), 30u);

    audio.SetCueVariance("Varied", 0, 0);
    for (int i = 0; i < 5; ++i) {
        audio.Play("Varied");
        EXPECT_FLOAT_EQ(Left(Render(audio, 1))[0], 0.75f);
        EXPECT_EQ(PlayedFrames(audio, "Varied", 10000) + 1, 4410);
    }
}

TEST_F(Playback, UnknownNamesWarnAndChangeNothing) {
    audio.AddCue(Exact("Shoot"), ConstantClip(0.5f, 1));
    eng::LogCapture log;
    audio.Play("shoot");   // names are matched exactly: case counts
    audio.Play("Shoot ");  // and nothing is trimmed
    audio.Stop("Jet Pack");
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "Sound: shoot not found!"));
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "Sound: Shoot  not found!"));
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "Sound: Jet Pack not found!"));
    EXPECT_FALSE(audio.IsPlaying("Shoot"));
    EXPECT_EQ(Peak(Render(audio, 256)), 0.f);
}

TEST_F(Playback, TheFirstCueOfANameWins) {
    audio.AddCue(Exact("Twice"), ConstantClip(0.25f, 1));
    audio.AddCue(Exact("Twice"), ConstantClip(0.5f, 1));
    audio.Play("Twice");
    EXPECT_FLOAT_EQ(Peak(Render(audio, 256)), 0.25f);
}

TEST_F(Playback, OutputIsClampedWhenCuesPileUp) {
    for (const char* name : {"A", "B", "C"})
        audio.AddCue(Exact(name), ConstantClip(0.6f, 1));
    for (const char* name : {"A", "B", "C"})
        audio.Play(name);
    EXPECT_FLOAT_EQ(Peak(Render(audio, 256)), 1.f);
}

}  // namespace

namespace {

// A described clip is synthesized on play only where a device mixes; elsewhere when it is first mixed, or
// never. Either way its voice must sound and end alike, also when its time ran on before it was heard.
TEST(LazySynthesis, AClipHeardLateSoundsAndEndsAsOneSynthesizedOnPlay) {
    const eng::ClipDescription description = eng::ParseClip(
        nlohmann::json::parse(R"({"duration": 0.05, "parts": [{"wave": "saw", "freq": 440, "to": 880},
                                                          {"wave": "noise", "gain": 0.3}]})"),
        "test", "", "test clip");
    eng::Mixer onPlay, late;
    onPlay.SynthesizeOnPlay(true);
    for (eng::Mixer* m : {&onPlay, &late}) {
        m->AddGroup("sfx");
        m->SetPitch(m->AddVoice(description, 0), 1.5f);
        m->Play(0);
        m->Advance(300);
    }
    std::vector<float> heard(2 * 400), heardLate(2 * 400);
    onPlay.Mix(heard.data(), 400);
    late.Mix(heardLate.data(), 400);
    EXPECT_EQ(heard, heardLate);
    EXPECT_GT(Peak(heard), 0.1f);
    const int length = int(eng::ClipSampleCount(description));
    for (eng::Mixer* m : {&onPlay, &late}) {
        m->Advance(int(length / 1.5) - 700 - 2);
        EXPECT_TRUE(m->IsPlaying(0));
        m->Advance(4);
        EXPECT_FALSE(m->IsPlaying(0));
    }
    eng::Mixer never;
    never.AddGroup("sfx");
    never.AddVoice(description, 0);
    never.Play(0);
    EXPECT_NEAR(never.Position(0), 0, 1e-9);
    never.Advance(length - 1);
    EXPECT_TRUE(never.IsPlaying(0));
    never.Advance(2);
    EXPECT_FALSE(never.IsPlaying(0));
}

}  // namespace
