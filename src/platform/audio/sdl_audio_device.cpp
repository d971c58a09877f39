/*
 * Plays a SoundSource through an SDL audio device, which pulls samples by callback on its own
 * thread. Open must succeed before Start or Stop is used; OpenAudioDevice sees to that and
 * otherwise hands out the silent output. The source pointer is shared with the callback, so it
 * changes only under the device lock.
 */
#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_output.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace eng {
namespace {

// Mixes on SDL's audio thread through the device's callback.
class SdlAudioDevice : public AudioOutput {
  public:
    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
        if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // False, with the reason logged, when no device opens.
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
            return false;
        }
        // Set before the later failure exits, so the destructor undoes the subsystem start on
        // those paths too.
        sdlStarted_ = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver != nullptr && std::string_view(driver) == "dummy") {
            Debug::Log("Audio: dummy driver, playing silently");
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = kClipSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Only the frequency may differ from the request, so Callback can rely on stereo floats.
        // The rate actually obtained is kept for the mixer to resample to.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
            return false;
        }
        rate_ = have.freq;
        return true;
    }

    const char* name() const override { return "device"; }
    int rate() const override { return rate_; }
    bool playsOnDevice() const override { return true; }
    void Start(SoundSource& source) override {
        SDL_LockAudioDevice(device_);
        source_ = &source;
        SDL_UnlockAudioDevice(device_);
        // SDL opens a device paused, so callbacks begin here, once the source is in place.
        SDL_PauseAudioDevice(device_, 0);
    }
    void Stop() override {
        // Taking the lock waits for a running callback, so the source is no longer in use when
        // Stop returns.
        SDL_LockAudioDevice(device_);
        source_ = nullptr;
        SDL_UnlockAudioDevice(device_);
    }
    void EndFrame(double) override {}

  private:
    static void Callback(void* self, std::uint8_t* stream, int length) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        if (device->source_ == nullptr) {
            SDL_memset(stream, 0, std::size_t(length));
            return;
        }
        // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
        device->source_->Mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
    }

    SDL_AudioDeviceID device_ = 0;
    bool sdlStarted_ = false;
    int rate_ = kClipSampleRate;
    SoundSource* source_ = nullptr;  // guarded by the device's lock
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioDevice() {
    auto device = std::make_unique<SdlAudioDevice>();
    if (device->Open()) return device;
    device.reset();
    return MakeSilentAudio();
}

}  // namespace eng
