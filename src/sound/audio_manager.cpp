/*
 * Passes cue requests by name to the engine's audio system, which Awake looks up and fills from
 * the cue file. Until that pointer is set, Play and Stop only log a warning.
 */
#include "sound/audio_manager.h"

#include "platform/audio/audio_system.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace ps {

void AudioManager::Awake() {
    if (!eng::ClaimLongLived(this, world().Slot<AudioManager>())) return;
    audio_ = world().GetSystem<eng::AudioSystem>();
    if (audio_ == nullptr) {
        eng::Debug::LogWarning("AudioManager: no audio room; cues are silent");
        return;
    }
    // A bad cue file is logged rather than passed on, and audio_ stays set, so later requests
    // still reach the audio system.
    try {
        audio_->LoadCues(eng::Paths::content() / cueFile);
    } catch (const eng::ContentError& e) {
        eng::Debug::LogError(e.what());
    }
}

void AudioManager::Play(std::string_view sound) {
    if (audio_ != nullptr) {
        audio_->Play(sound);
    } else {
        eng::Debug::LogWarning("Sound: " + std::string(sound) + " not found!");
    }
}

void AudioManager::Stop(std::string_view sound) {
    if (audio_ != nullptr) {
        audio_->Stop(sound);
    } else {
        eng::Debug::LogWarning("Sound: " + std::string(sound) + " not found!");
    }
}

}  // namespace ps
