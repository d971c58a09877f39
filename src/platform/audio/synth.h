// Sound clips synthesized from short descriptions, so the repository holds no binary sound files.
//
// A clip description, as written in content/Audio/cues.json under a cue's "clip":
//   {"duration": 0.25, "gain": 1, "parts": [part, ...]}
// or, for a clip of one part, the part's keys beside "duration" with no "parts".
// A part:
//   "wave":   "sine", "square", "triangle", "saw" or "noise" (required)
//   "freq":   frequency in Hz at the part's start (required for tones; for noise the rate at which a
//             new random value is drawn, default every sample, i.e. white noise; lower is darker)
//   "to":     frequency in Hz at the part's end (default "freq": no sweep)
//   "sweep":  "exp" (default; equal musical steps per second) or "linear"
//   "start":  seconds from the clip's start (default 0)
//   "length": seconds (default: to the end of the clip)
//   "gain":   amplitude, default 1
//   "adsr":   [attack s, decay s, sustain level 0..1, release s], default [0.005, 0, 1, 0.01]; the
//             release ends with the part, the sustain fills what attack, decay and release leave
// Parts are summed; if the sum peaks above 1 the clip is scaled down to peak at 1. Synthesis is
// deterministic: noise comes from a fixed seed per part.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

inline constexpr int kClipSampleRate = 44100;

// Mono float PCM at kClipSampleRate.
struct Clip {
    std::vector<float> samples;
    int sampleRate = kClipSampleRate;
    double seconds() const { return double(samples.size()) / sampleRate; }
};

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
enum class Sweep { Exponential, Linear };

struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
};

struct ClipPart {
    Waveform wave = Waveform::Sine;
    float freq = 0;  // 0 for noise: a new value every sample
    float to = 0;    // 0: same as freq
    Sweep sweep = Sweep::Exponential;
    float start = 0;
    float length = -1;  // negative: to the end of the clip
    float gain = 1;
    Envelope adsr;
};

struct ClipDescription {
    float duration = 0;
    float gain = 1;
    std::vector<ClipPart> parts;
};

// Reads a description. Throws ContentError naming `file`, the JSON pointer of the bad value (below
// `where`) and, in its message, `entry` (for example the cue the clip belongs to).
ClipDescription ParseClip(const nlohmann::json& j, const std::string& file, const std::string& where,
                          const std::string& entry);

Clip Synthesize(const ClipDescription& description);
// The length Synthesize gives the clip, known without synthesizing it.
std::size_t ClipSampleCount(const ClipDescription& description);

}  // namespace eng
