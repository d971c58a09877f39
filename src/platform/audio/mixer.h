// Our own mixer rather than SDL_mixer: SDL_mixer has no per-channel pitch, and every cue of the game
// plays with its own pitch (and a small random variation of it on each playback). Each voice resamples
// its clip with linear interpolation, so pitch 2 really plays an octave up in half the time.
//
// The mixer itself is not thread-safe; AudioSystem locks around it, because the sound device's
// callback mixes on SDL's audio thread while the game changes voices on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

namespace eng {

class Mixer {
  public:
    explicit Mixer(int outputRate = kClipSampleRate);

    // The rate the output is mixed at; clips of another rate are resampled to it.
    int outputRate() const { return outputRate_; }
    void SetOutputRate(int rate);

    // Output groups. Every voice plays into one; a group's volume and mute apply to all its voices.
    int AddGroup(std::string name);              // returns the existing group of that name, if any
    int FindGroup(std::string_view name) const;  // -1 when unknown
    int groupCount() const { return int(groups_.size()); }
    const std::string& GroupName(int group) const { return groups_[std::size_t(group)].name; }
    void SetGroupVolume(int group, float volume);
    float GroupVolume(int group) const { return groups_[std::size_t(group)].volume; }
    void SetGroupMute(int group, bool muted);
    bool IsGroupMuted(int group) const { return groups_[std::size_t(group)].muted; }

    void SetMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // Voices: one player each, holding its clip, loop flag, volume, pitch and group.
    int AddVoice(std::shared_ptr<const Clip> clip, int group);
    // A voice whose clip is synthesized when it is first heard: a run that plays nothing, or plays into
    // no device, pays nothing.
    int AddVoice(ClipDescription description, int group);
    // Synthesizes a clip when its voice starts rather than when it is first mixed: a device mixes on its own
    // thread, which must not stop to synthesize. Off, a voice's time still runs by its known length.
    void SynthesizeOnPlay(bool onPlay) { synthesizeOnPlay_ = onPlay; }
    int voiceCount() const { return int(voices_.size()); }
    void RemoveAllVoices();

    // Starts from the beginning, also when already playing.
    void Play(int voice);
    void Stop(int voice);
    void StopAll();
    bool IsPlaying(int voice) const { return voices_[std::size_t(voice)].playing; }
    void SetLoop(int voice, bool loop) { voices_[std::size_t(voice)].loop = loop; }
    bool IsLooping(int voice) const { return voices_[std::size_t(voice)].loop; }
    void SetVolume(int voice, float volume);
    float Volume(int voice) const { return voices_[std::size_t(voice)].volume; }
    // Clamped to [kMinPitch, kMaxPitch]; a pitch of 0 would hold a looping voice still forever.
    void SetPitch(int voice, float pitch);
    float Pitch(int voice) const { return voices_[std::size_t(voice)].pitch; }
    void SetGroup(int voice, int group) { voices_[std::size_t(voice)].group = group; }
    // Seconds played into the clip (clip time: at pitch 2 it runs twice as fast as the output).
    double Position(int voice) const;

    // Writes `frames` interleaved stereo frames (left, right) into `out`, overwriting it, and advances
    // every playing voice. Allocates nothing when clips are synthesized on play (SynthesizeOnPlay).
    void Mix(float* out, int frames);
    // Advances the voices as Mix would, without writing samples (the silent backend's clock).
    void Advance(int frames);

    static constexpr float kMinPitch = 1.f / 64;
    static constexpr float kMaxPitch = 16;

  private:
    struct Group {
        std::string name;
        float volume = 1;
        bool muted = false;
    };
    struct Voice {
        std::shared_ptr<const Clip> clip;
        std::unique_ptr<const ClipDescription> unsynthesized;
        std::size_t length = 0;  // in clip samples, known before the clip is synthesized
        int sampleRate = kClipSampleRate;
        int group = 0;
        bool playing = false;
        bool loop = false;
        float volume = 1;
        float pitch = 1;
        double position = 0;  // in clip samples
    };

    // Moves a voice on by `frames` output frames; returns false when a one-shot voice ended.
    bool Step(Voice& v, double frames) const;
    static void Synthesized(Voice& v);

    int outputRate_;
    float master_ = 1;
    bool synthesizeOnPlay_ = false;
    std::vector<Group> groups_;
    std::vector<Voice> voices_;
};

}  // namespace eng
