// The sound service beneath the game's AudioManager: a table of named cues, each with its synthesized
// clip and one voice, output groups with volume and mute, a global volume, and the sound device.
//
// The cue file (content/Audio/cues.json):
//   {"version": 1, "groups": ["Music", "SFX"],
//    "cues": [{"name": "Shoot", "clip": {...}, "volume": 0.75, "volumeVariance": 0.1,
//              "pitch": 1, "pitchVariance": 0.1, "loop": false, "group": "SFX"}, ...]}
// Only "name" and "clip" (described in synth.h) are required; the rest default to the values shown.
// The groups "Music" and "SFX" always exist; "groups" may add more. Names are matched exactly.
//
// With no sound device (SDL_AUDIODRIVER=dummy, none that opens, or Options::silent) the same mixer
// runs on a silent backend: Mix() can be called directly to render samples, and EndFrame() moves the
// voices on by each frame's real time, so one-shot cues still end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/system.h"

namespace eng {

struct CueSettings {
    std::string name;
    float volume = 0.75f;
    float volumeVariance = 0.1f;  // full width of the random variation, as a fraction of volume
    float pitch = 1;
    float pitchVariance = 0.1f;  // full width of the random variation, as a fraction of pitch
    bool loop = false;
    std::string group = "SFX";
};

class AudioSystem : public EngineSystem {
  public:
    struct Options {
        bool silent = false;          // forces the silent backend
        std::uint64_t seed = 0x5eed;  // of the volume and pitch variations, apart from the game's Random
    };
    explicit AudioSystem(Options options);
    AudioSystem() : AudioSystem(Options{}) {}
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the cue table and synthesizes every clip. Throws ContentError naming the file and the
    // entry; on error the previous table stays.
    void LoadCues(const std::filesystem::path& cuesJson);
    // Appends one cue, for tests and tools. A name already present stays hidden behind the first.
    void AddCue(CueSettings settings, Clip clip);

    bool HasCue(std::string_view name) const { return Find(name) >= 0; }
    // The first cue of that name, or null.
    const CueSettings* FindCue(std::string_view name) const;
    const std::vector<CueSettings>& cues() const { return settings_; }
    // Length of the cue's clip at pitch 1, 0 for an unknown cue.
    double CueSeconds(std::string_view name) const;

    // Starts the cue from the beginning (restarting it if it sounds), with volume × (1 + r) and
    // pitch × (1 + s), r and s drawn uniformly within ± half the cue's variances. An unknown name logs
    // the warning "Sound: <name> not found!" and does nothing else; so do Stop and the SetCue… calls.
    void Play(std::string_view cue);
    // Starts the cue with exactly this volume and pitch.
    void PlayWith(std::string_view cue, float volume, float pitch);
    void Stop(std::string_view cue);
    void StopAll();
    bool IsPlaying(std::string_view cue) const;

    // Change the cue's settings for later playbacks and, for volume, pitch and loop, its voice now.
    void SetCueVolume(std::string_view cue, float volume);
    void SetCuePitch(std::string_view cue, float pitch);
    void SetCueLoop(std::string_view cue, bool loop);
    void SetCueVariance(std::string_view cue, float volumeVariance, float pitchVariance);

    // Unknown groups log a warning and change nothing.
    void SetGroupVolume(std::string_view group, float volume);
    void SetGroupMute(std::string_view group, bool muted);
    float GroupVolume(std::string_view group) const;  // 0 for an unknown group
    bool IsGroupMuted(std::string_view group) const;
    bool HasGroup(std::string_view group) const;

    // The global volume, 0 to 1, over every group.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Mixes `frames` stereo frames (left, right interleaved floats) and advances the voices. The
    // device's callback calls it; on the silent backend tests call it to render samples.
    void Mix(float* stereoOut, int frames);

    bool deviceOpen() const { return device_ != 0; }
    int outputRate() const;

    // Silent backend: voices advance by the frame's unscaled time (a paused game still hears sound).
    void EndFrame() override;

  private:
    int Find(std::string_view name) const;
    int FindOrWarn(std::string_view name) const;
    static void WarnUnknownGroup(std::string_view group);
    void OpenDevice();
    float Vary(float value, float variance);
    static void Callback(void* self, std::uint8_t* stream, int length);

    // Main thread only.
    std::vector<CueSettings> settings_;
    std::vector<double> seconds_;
    std::mt19937_64 random_;
    double advanceCarry_ = 0;

    // Shared with the device's callback thread; guarded by mutex_. Voice i plays cue i.
    mutable std::mutex mutex_;
    Mixer mixer_;

    std::uint32_t device_ = 0;
    bool sdlStarted_ = false;
};

}  // namespace eng
