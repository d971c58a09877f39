/*
 * Turns a JSON clip description into checked parts, and those parts into one channel of samples.
 * ParseClip passes each part through ParsePart, with Reader checking keys and ranges and throwing
 * ContentError at the first fault. Synthesize later lets RenderPart add each part into a shared
 * buffer, then applies the clip's gain and scales down peaks above 1. Rendering relies on the
 * ranges set in parsing and draws on no outside state, so a description yields the same samples
 * each time.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "platform/core/content_error.h"

namespace eng {
namespace {

using Json = nlohmann::json;

constexpr float kMaxClipSeconds = 30;

// Carries the place in the file that errors report. It keeps references to the file and entry
// strings, which must outlive it, but owns where_ because Child builds a new path for each level.
class Reader {
  public:
    Reader(const std::string& file, std::string where, const std::string& entry)
        : file_(file), where_(std::move(where)), entry_(entry) {}

    Reader Child(const std::string& key) const { return Reader(file_, where_ + "/" + key, entry_); }

    // An empty key blames the object itself rather than a member. Being noreturn, it lets
    // ParseWave end without a return value.
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
        std::string prefix = entry_.empty() ? "" : entry_ + ": ";
        throw ContentError(file_, key.empty() ? where_ : where_ + "/" + key, prefix + message);
    }

    // Unknown keys are refused, so a misspelled optional key is reported instead of quietly
    // leaving its default in force.
    void RequireObject(const Json& j, std::initializer_list<std::string_view> keys) const {
        if (!j.is_object()) Fail("", "expects an object");
        for (const auto& [key, value] : j.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Fail(key, "unknown key \"" + key + "\"");
        }
    }

    // The fallback is returned without a range check; ParsePart relies on this to get 0 for a
    // missing "freq" although the minimum is 1.
    float Number(const Json& j, const char* key, float fallback, float min, float max) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) Fail(key, std::string("\"") + key + "\" expects a number");
        float v = it->get<float>();
        // Written as a negated range test so that NaN is refused as well.
        if (!(v >= min && v <= max)) {
            Fail(key, std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " +
                          std::to_string(min) + " to " + std::to_string(max));
        }
        return v;
    }

  private:
    const std::string& file_;
    std::string where_;
    const std::string& entry_;
};

Waveform ParseWave(const Json& j, const Reader& r) {
    auto it = j.find("wave");
    if (it == j.end()) r.Fail("", "a part needs \"wave\"");
    if (!it->is_string()) r.Fail("wave", "\"wave\" expects a string");
    const std::string& name = it->get_ref<const std::string&>();
    static constexpr std::array<std::pair<std::string_view, Waveform>, 5> kWaves{
        {{"sine", Waveform::Sine},
         {"square", Waveform::Square},
         {"triangle", Waveform::Triangle},
         {"saw", Waveform::Saw},
         {"noise", Waveform::Noise}}};
    for (const auto& [text, wave] : kWaves) {
        if (name == text) return wave;
    }
    r.Fail("wave", "unknown wave \"" + name + "\" (sine, square, triangle, saw, noise)");
}

// When inlined, j is the clip object itself, so "duration" is accepted among the part's keys.
ClipPart ParsePart(const Json& j, float duration, bool inlined, const Reader& r) {
    if (inlined) {
        r.RequireObject(j, {"wave", "freq", "to", "sweep", "start", "length", "gain", "adsr", "duration"});
        if (!j.contains("wave")) r.Fail("", "a clip needs \"parts\" or, for one part, \"wave\"");
    } else {
        r.RequireObject(j, {"wave", "freq", "to", "sweep", "start", "length", "gain", "adsr"});
    }
    ClipPart part;
    part.wave = ParseWave(j, r);
    bool noise = part.wave == Waveform::Noise;
    if (!noise && !j.contains("freq")) r.Fail("", "a tone needs \"freq\"");
    // A tone above half the sample rate would alias. For noise, freq is how often a new random
    // value is drawn, which can be as often as once a sample.
    float maxFreq = noise ? float(kClipSampleRate) : float(kClipSampleRate) / 2;
    part.freq = r.Number(j, "freq", 0, 1, maxFreq);
    if (j.contains("to") && part.freq == 0) r.Fail("to", "\"to\" needs \"freq\"");
    // Without "to" the end frequency equals the start, so the pitch holds steady.
    part.to = r.Number(j, "to", part.freq, 1, maxFreq);
    if (auto it = j.find("sweep"); it != j.end()) {
        if (*it == "exp") {
            part.sweep = Sweep::Exponential;
        } else if (*it == "linear") {
            part.sweep = Sweep::Linear;
        } else {
            r.Fail("sweep", "\"sweep\" is \"exp\" or \"linear\"");
        }
    }
    part.start = r.Number(j, "start", 0, 0, duration);
    if (part.start >= duration) r.Fail("start", "the part starts after the clip ends");
    // By default the part lasts to the end of the clip. A longer one is accepted: RenderPart cuts
    // it off there, with the envelope still timed by the full length.
    part.length = r.Number(j, "length", duration - part.start, 1e-4f, kMaxClipSeconds);
    part.gain = r.Number(j, "gain", 1, 0, 16);
    if (auto it = j.find("adsr"); it != j.end()) {
        if (!it->is_array() || it->size() != 4 ||
            !std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
            r.Fail("adsr", "\"adsr\" expects [attack, decay, sustain, release]");
        }
        Envelope& e = part.adsr;
        e.attack = (*it)[0].get<float>();
        e.decay = (*it)[1].get<float>();
        e.sustain = (*it)[2].get<float>();
        e.release = (*it)[3].get<float>();
        if (e.attack < 0 || e.decay < 0 || e.release < 0 || e.sustain < 0 || e.sustain > 1) {
            r.Fail("adsr", "\"adsr\" times must be >= 0 and the sustain level 0 to 1");
        }
    }
    return part;
}

// Level of the envelope `t` seconds into a part of `length` seconds.
float EnvelopeAt(const Envelope& e, double t, double length) {
    double a = e.attack, d = e.decay, rel = e.release;
    double total = a + d + rel;
    // Attack 0.1, decay 0.1 and release 0.2 in a part of 0.2 seconds give k = 0.5, so the stages
    // become 0.05, 0.05 and 0.1.
    if (total > length) {  // squeeze the stages into a short part, keeping their proportions
        double k = length / total;
        a *= k;
        d *= k;
        rel *= k;
    }
    // A stage of zero length fails its test, so neither this line nor the next divides by 0.
    if (t < a) return float(t / a);
    if (t < a + d) return float(1 - (1 - e.sustain) * (t - a) / d);
    double releaseStart = length - rel;
    if (t < releaseStart) return e.sustain;
    // With no release, releaseStart equals length and t stays below it, so this division is not
    // reached.
    return float(e.sustain * std::max(0.0, (length - t) / rel));
}

float Oscillator(Waveform wave, double phase) {
    switch (wave) {
        case Waveform::Sine:
            return float(std::sin(2 * std::numbers::pi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.f : -1.f;
        case Waveform::Triangle:  // starts at 0 going up, like the sine
            return float(phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4);
        case Waveform::Saw:
            return float(phase < 0.5 ? 2 * phase : 2 * phase - 2);
        case Waveform::Noise:
            break;
    }
    return 0;
}

// Adds to out rather than overwriting it, so overlapping parts sum.
void RenderPart(const ClipPart& part, std::size_t partIndex, std::vector<float>& out) {
    const double rate = kClipSampleRate;
    std::size_t first = std::size_t(std::lround(part.start * rate));
    if (first >= out.size()) return;
    std::size_t count = std::size_t(std::lround(part.length * rate));
    std::size_t end = std::min(out.size(), first + count);
    if (count == 0) return;
    // Taken from the rounded sample count, so the envelope ends exactly where the part's samples
    // do.
    const double length = double(count) / rate;

    double f0 = part.freq;
    double f1 = part.to > 0 ? part.to : part.freq;
    // Exponential sweeps multiply the frequency by a fixed ratio each sample.
    double ratio = f0 > 0 ? std::pow(f1 / f0, 1.0 / double(count)) : 1;
    // From 400 to 800 over 4 samples the step is 100, giving 400, 500, 600, 700; the target itself
    // falls one sample past the end.
    double step = count > 1 ? (f1 - f0) / double(count) : 0;

    // Seeding from the part's index makes two noise parts of a clip differ while each render
    // repeats exactly.
    std::uint32_t noiseState = 0x9E3779B9u ^ std::uint32_t(partIndex * 0x85EBCA6Bu + 1);
    auto nextNoise = [&noiseState] {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        // The top 24 bits, divided by 2^23 and less 1, give a value from -1 up to just under 1.
        return float(noiseState >> 8) / float(1 << 23) - 1.f;
    };
    float held = part.wave == Waveform::Noise ? nextNoise() : 0;

    double phase = 0;
    double freq = f0;
    for (std::size_t i = first; i < end; ++i) {
        std::size_t k = i - first;
        float value;
        if (part.wave == Waveform::Noise) {
            // Noise without a frequency draws a fresh value for every sample.
            if (f0 <= 0) {
                held = nextNoise();
            }
            value = held;
        } else {
            value = Oscillator(part.wave, phase);
        }
        out[i] += part.gain * EnvelopeAt(part.adsr, double(k) / rate, length) * value;

        // Phase is accumulated rather than computed from time, so a sweep changes frequency
        // without a jump in the wave.
        phase += freq / rate;
        if (phase >= 1) {
            phase -= std::floor(phase);
            // Noise with a frequency holds its value for a whole cycle: at a quarter of the sample
            // rate, one value lasts four samples.
            if (part.wave == Waveform::Noise && f0 > 0) held = nextNoise();
        }
        freq = part.sweep == Sweep::Exponential ? freq * ratio : f0 + step * double(k + 1);
    }
}

}  // namespace

ClipDescription ParseClip(const Json& j, const std::string& file, const std::string& where,
                          const std::string& entry) {
    Reader r(file, where, entry);
    if (!j.is_object()) r.Fail("", "a clip expects an object");
    ClipDescription clip;
    if (!j.contains("duration")) r.Fail("", "a clip needs \"duration\"");
    clip.duration = r.Number(j, "duration", 0, 0, kMaxClipSeconds);
    // The range check above lets 0 through, and a clip needs some length for a part to start in.
    if (clip.duration <= 0) r.Fail("duration", "\"duration\" must be more than 0");
    if (auto it = j.find("parts"); it != j.end()) {
        r.RequireObject(j, {"duration", "gain", "parts"});
        if (!it->is_array() || it->empty()) r.Fail("parts", "\"parts\" expects a list of one or more parts");
        Reader partsReader = r.Child("parts");
        for (std::size_t i = 0; i < it->size(); ++i) {
            // The index goes into the error path, so a fault in the third part is reported under
            // "parts/2".
            clip.parts.push_back(
                ParsePart((*it)[i], clip.duration, false, partsReader.Child(std::to_string(i))));
        }
        clip.gain = r.Number(j, "gain", 1, 0, 16);
    } else {
        // One part written inline; its "gain" is the part's.
        clip.parts.push_back(ParsePart(j, clip.duration, true, r));
    }
    return clip;
}

// Shared by Synthesize and Mixer::AddVoice: the length a voice keeps time by must match the number
// of samples rendered later.
std::size_t ClipSampleCount(const ClipDescription& description) {
    return std::size_t(std::lround(double(description.duration) * kClipSampleRate));
}

Clip Synthesize(const ClipDescription& description) {
    Clip clip;
    clip.samples.assign(ClipSampleCount(description), 0.f);
    for (std::size_t i = 0; i < description.parts.size(); ++i)
        RenderPart(description.parts[i], i, clip.samples);
    float peak = 0;
    for (float& s : clip.samples) {
        s *= description.gain;
        peak = std::max(peak, std::abs(s));
    }
    // Scaling the whole clip keeps the wave's shape where clipping would not: with a peak of 2.5,
    // a sample of 0.5 becomes 0.2. Quieter clips keep their level.
    if (peak > 1) {
        for (float& s : clip.samples)
            s /= peak;
    }
    return clip;
}

}  // namespace eng
