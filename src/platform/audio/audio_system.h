// The sound service beneath the game's AudioManager: a table of named cues, each with its synthesized
// clip and one voice, two output groups (every sound cue in one, music in the other, so the settings can
// mute each), a global volume, and an output (the sound device or the silent one, audio_output.h).
//
// The cue file (content/Audio/cues.json):
//   {"version": 1,
//    "cues": [{"name": "Shoot", "clip": {...}, "volume": 0.75, "volumeVariance": 0.1,
//              "pitch": 1, "pitchVariance": 0.1, "loop": false}, ...],
//    "music": [{"name": "Menu Theme", "clip": {...}, "loop": true}, ...]}
// Only "name" and "clip" (described in synth.h) are required; the rest default to the values shown.
// "cues" play in the sound group, "music" (optional) in the music group. Names are matched exactly; a name
// given twice keeps its first entry, and loading reports the later ones as warnings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/system.h"

namespace eng {

enum class AudioGroup { Sound, Music };

struct CueSettings {
    std::string name;
    float volume = 0.75f;
    float volumeVariance = 0.1f;  // full width of the random variation, as a fraction of volume
    float pitch = 1;
    float pitchVariance = 0.1f;  // full width of the random variation, as a fraction of pitch
    bool loop = false;
    AudioGroup group = AudioGroup::Sound;
};

class AudioSystem : public EngineSystem, public SoundSource {
  public:
    struct Options {
        std::uint64_t seed = 0x5eed;  // of the volume and pitch variations, apart from the game's Random
    };
    AudioSystem(std::unique_ptr<AudioOutput> output, Options options);
    // The silent output unless told otherwise.
    explicit AudioSystem(std::unique_ptr<AudioOutput> output = MakeSilentAudio())
        : AudioSystem(std::move(output), Options{}) {}
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the cue table (each clip is synthesized when its cue first plays). Throws ContentError
    // naming the file and the entry; on error the previous table stays. Returns the warnings (a name
    // given again), each also logged, naming the file and the entry.
    std::vector<std::string> LoadCues(const std::filesystem::path& cuesJson);
    // Why the last cue file was refused (empty when it loaded): a game without its sounds must say so
    // and fail its run, not play on silently.
    const std::string& cueFileError() const { return cueFileError_; }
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

    void SetGroupVolume(AudioGroup group, float volume);
    void SetGroupMute(AudioGroup group, bool muted);
    float GroupVolume(AudioGroup group) const;
    bool IsGroupMuted(AudioGroup group) const;

    // The global volume, 0 to 1, over every group.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Mixes `frames` stereo frames (left, right interleaved floats) and advances the voices. The
    // device's callback calls it; with the silent output tests call it to render samples.
    void Mix(float* stereoOut, int frames) override;
    void Advance(int frames) override;

    bool deviceOpen() const { return output_->playsOnDevice(); }
    const AudioOutput& output() const { return *output_; }
    int outputRate() const;

    // The silent output moves the voices on by the frame's unscaled time (a paused game still hears sound).
    void EndFrame() override;

  private:
    std::vector<std::string> ReadCues(const std::filesystem::path& cuesJson);
    int Find(std::string_view name) const;
    int FindOrWarn(std::string_view name) const;
    float Vary(float value, float variance);

    // Main thread only.
    std::vector<CueSettings> settings_;
    std::vector<double> seconds_;
    std::string cueFileError_;
    std::mt19937_64 random_;

    // Shared with the device's callback thread; guarded by mutex_. Voice i plays cue i.
    mutable std::mutex mutex_;
    Mixer mixer_;

    // Last: it stops pulling from the mixer before anything else goes.
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace eng
