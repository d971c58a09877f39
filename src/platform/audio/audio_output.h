// Where mixed sound goes: the sound device, or nowhere. The silent output plays no samples but moves the
// voices on by each frame's real time, so one-shot cues still end and tests can render samples themselves.
#pragma once

#include <memory>

namespace eng {

// What an output pulls from.
class SoundSource {
  public:
    virtual ~SoundSource() = default;
    // Writes `frames` interleaved stereo frames and advances the voices.
    virtual void Mix(float* stereoOut, int frames) = 0;
    // Advances the voices as Mix would, writing nothing.
    virtual void Advance(int frames) = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual const char* name() const = 0;
    // The rate the output plays at.
    virtual int rate() const = 0;
    // Starts pulling from `source`, which must outlive the output (or its Stop).
    virtual void Start(SoundSource& source) = 0;
    // Stops pulling; returns once no call into the source is running.
    virtual void Stop() = 0;
    // Once a frame with its real (unscaled) time.
    virtual void EndFrame(double seconds) = 0;
    // Whether samples reach a device (from another thread).
    virtual bool playsOnDevice() const { return false; }
};

std::unique_ptr<AudioOutput> MakeSilentAudio();
// The sound device; with none that opens (or SDL's dummy driver, which would only throw samples away in real
// time) it logs why and gives the silent output.
std::unique_ptr<AudioOutput> OpenAudioDevice();

}  // namespace eng
