/*
 * Stands in for a sound device by turning each frame's elapsed time into whole sample frames and
 * advancing the source without rendering.
 */
#include <algorithm>
#include <memory>

#include "platform/audio/audio_output.h"
#include "platform/audio/synth.h"

namespace eng {
namespace {

class SilentAudio : public AudioOutput {
  public:
    const char* name() const override { return "silent"; }
    int rate() const override { return kClipSampleRate; }
    void Start(SoundSource& source) override { source_ = &source; }
    void Stop() override { source_ = nullptr; }
    void EndFrame(double seconds) override {
        if (source_ == nullptr) return;
        // The fraction is carried over so that short frames don't lose time: 0.0101 s is 445.41
        // frames, so 445 pass now and 0.41 waits.
        double frames = seconds * rate() + carry_;
        if (frames < 1) {
            carry_ = std::max(0.0, frames);
            return;
        }
        int whole = int(frames);
        carry_ = frames - whole;
        source_->Advance(whole);
    }

  private:
    SoundSource* source_ = nullptr;
    double carry_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentAudio() {
    return std::make_unique<SilentAudio>();
}

}  // namespace eng
