/*
 * Adds playing voices into one interleaved stereo buffer, resampling each clip to the output rate
 * as it goes. Groups must be added before the voices that name them are mixed, since Mix indexes
 * groups_ by the voice's group unchecked. Play rewinds a voice; Mix or Advance then moves its
 * position, counted in clip samples, until it wraps or ends. Length is known from the description,
 * so a voice can keep time before its samples exist.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

float Unit(float v) {
    return v >= 0 ? std::min(v, 1.f) : 0.f;  // also maps NaN to 0
}

}  // namespace

Mixer::Mixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : kClipSampleRate) {}

void Mixer::SetOutputRate(int rate) {
    if (rate > 0) outputRate_ = rate;
}

int Mixer::AddGroup(std::string name) {
    if (int g = FindGroup(name); g >= 0) return g;
    groups_.push_back(Group{std::move(name)});
    return int(groups_.size()) - 1;
}

int Mixer::FindGroup(std::string_view name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return int(i);
    }
    return -1;
}

void Mixer::SetGroupVolume(int group, float volume) {
    groups_[std::size_t(group)].volume = Unit(volume);
}

void Mixer::SetGroupMute(int group, bool muted) {
    groups_[std::size_t(group)].muted = muted;
}

void Mixer::SetMasterVolume(float volume) {
    master_ = Unit(volume);
}

int Mixer::AddVoice(std::shared_ptr<const Clip> clip, int group) {
    Voice v;
    v.clip = clip ? std::move(clip) : std::make_shared<const Clip>();
    v.length = v.clip->samples.size();
    v.sampleRate = v.clip->sampleRate;
    v.group = group;
    voices_.push_back(std::move(v));
    return int(voices_.size()) - 1;
}

// The null clip becomes an empty one, so length must be set here for Play and Step to work before
// synthesis. It is computed before the move empties description.
int Mixer::AddVoice(ClipDescription description, int group) {
    int voice = AddVoice(std::shared_ptr<const Clip>(), group);
    voices_.back().length = ClipSampleCount(description);
    voices_.back().unsynthesized = std::make_unique<const ClipDescription>(std::move(description));
    return voice;
}

void Mixer::Synthesized(Voice& v) {
    if (!v.unsynthesized) return;
    v.clip = std::make_shared<const Clip>(Synthesize(*v.unsynthesized));
    v.unsynthesized.reset();
}

void Mixer::RemoveAllVoices() {
    voices_.clear();
}

void Mixer::Play(int voice) {
    Voice& v = voices_[std::size_t(voice)];
    if (synthesizeOnPlay_) Synthesized(v);
    v.position = 0;
    // An empty clip never starts, which keeps Step from taking fmod by 0 and Mix from reading
    // data[0] of nothing.
    v.playing = v.length > 0;
}

void Mixer::Stop(int voice) {
    voices_[std::size_t(voice)].playing = false;
}

void Mixer::StopAll() {
    for (Voice& v : voices_)
        v.playing = false;
}

void Mixer::SetVolume(int voice, float volume) {
    voices_[std::size_t(voice)].volume = Unit(volume);
}

void Mixer::SetPitch(int voice, float pitch) {
    // NaN fails the comparison and becomes kMinPitch.
    voices_[std::size_t(voice)].pitch = pitch >= kMinPitch ? std::min(pitch, kMaxPitch) : kMinPitch;
}

double Mixer::Position(int voice) const {
    const Voice& v = voices_[std::size_t(voice)];
    return v.position / v.sampleRate;
}

// With equal rates, pitch 2 and 60 frames, a 100-sample clip reaches 120: a loop goes on from 20,
// while a one-shot rests at 100 and returns false.
bool Mixer::Step(Voice& v, double frames) const {
    const double length = double(v.length);
    v.position += frames * double(v.pitch) * v.sampleRate / outputRate_;
    if (v.position < length) return true;
    if (v.loop) {
        v.position = std::fmod(v.position, length);
        return true;
    }
    v.position = length;
    return false;
}

void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    for (Voice& v : voices_) {
        if (v.playing && !Step(v, frames)) v.playing = false;
    }
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * std::size_t(frames), 0.f);
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        const Group& g = groups_[std::size_t(v.group)];
        const float gain = g.muted ? 0.f : v.volume * g.volume * master_;
        if (gain == 0) {  // inaudible, but its time still passes
            if (!Step(v, frames)) v.playing = false;
            continue;
        }
        Synthesized(v);  // only here when no device mixes (synthesizeOnPlay_ off): a test renders
        const float* data = v.clip->samples.data();
        const std::size_t count = v.clip->samples.size();
        const double length = double(count);
        const double step = double(v.pitch) * v.clip->sampleRate / outputRate_;
        // A loop blends its last sample into its first, so the seam is interpolated too; a
        // one-shot blends towards silence.
        const float wrap = v.loop ? data[0] : 0.f;  // what follows the last sample
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            // Position 2.25 gives three quarters of sample 2 and one quarter of sample 3. A
            // playing voice's position stays below length, so data[at] is in range.
            const std::size_t at = std::size_t(pos);
            const float frac = float(pos - double(at));
            const float a = data[at];
            const float b = at + 1 < count ? data[at + 1] : wrap;
            const float s = (a + (b - a) * frac) * gain;
            out[2 * i] += s;
            out[2 * i + 1] += s;
            pos += step;
            if (pos >= length) {
                if (!v.loop) {
                    pos = length;
                    v.playing = false;
                    break;
                }
                // One step can exceed a very short clip, so a single subtraction of length might
                // not be enough.
                pos = std::fmod(pos, length);
            }
        }
        v.position = pos;
    }
    // Clamped only after every voice is added: two voices at 0.8 sum to 1.6 and come out as 1.
    for (float *p = out, *end = out + 2 * std::size_t(frames); p != end; ++p)
        *p = std::clamp(*p, -1.f, 1.f);
}

}  // namespace eng
