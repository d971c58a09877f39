// Helpers for rendering an AudioSystem's output without a device and measuring it.
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

namespace audio_test {

// Names parameterised tests after their case's label.
struct ByLabel {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.label;
    }
};

// Folders of this suite carry its name.
class TempDir : public testsupport::TempDir {
  public:
    TempDir() : testsupport::TempDir("pentashot-audio") {}
};

// A clip of a steady sine (no envelope), built directly so tests know every sample.
inline eng::Clip SineClip(double freq, double seconds, float amplitude = 1) {
    eng::Clip clip;
    clip.samples.resize(std::size_t(std::lround(seconds * eng::kClipSampleRate)));
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        clip.samples[i] =
            amplitude * float(std::sin(2 * std::numbers::pi * freq * double(i) / eng::kClipSampleRate));
    }
    return clip;
}

inline eng::Clip ConstantClip(float value, double seconds) {
    eng::Clip clip;
    clip.samples.assign(std::size_t(std::lround(seconds * eng::kClipSampleRate)), value);
    return clip;
}

inline eng::CueSettings Exact(std::string name, bool loop = false,
                              eng::AudioGroup group = eng::AudioGroup::Sound) {
    eng::CueSettings s;
    s.name = std::move(name);
    s.volume = 1;
    s.volumeVariance = 0;
    s.pitchVariance = 0;
    s.loop = loop;
    s.group = group;
    return s;
}

// Interleaved stereo output of `frames` frames, mixed in device-sized blocks.
inline std::vector<float> Render(eng::AudioSystem& audio, int frames) {
    std::vector<float> out(2 * std::size_t(frames));
    for (int at = 0; at < frames; at += 1024) {
        int n = std::min(1024, frames - at);
        audio.Mix(out.data() + 2 * std::size_t(at), n);
    }
    return out;
}

inline std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = stereo[2 * i];
    return left;
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

inline int ZeroCrossings(const std::vector<float>& samples) {
    int n = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++n;
    }
    return n;
}

// Output frames until the cue stops sounding, mixing one frame at a time; -1 if still playing at `limit`.
inline int PlayedFrames(eng::AudioSystem& audio, std::string_view cue, int limit) {
    float frame[2];
    for (int i = 0; i < limit; ++i) {
        if (!audio.IsPlaying(cue)) return i;
        audio.Mix(frame, 1);
    }
    return audio.IsPlaying(cue) ? -1 : limit;
}

}  // namespace audio_test
