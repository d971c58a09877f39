/*
 * Forwards cue names to the audio manager singleton, copying each into the string that it passes
 * on.
 */
#include "play/cues.h"

#include <string>

#include "progress/audio_manager.h"

namespace ps {

void PlayCue(std::string_view name) {
    if (AudioManager::instance) AudioManager::instance->Play(std::string(name));
}

void StopCue(std::string_view name) {
    if (AudioManager::instance) AudioManager::instance->Stop(std::string(name));
}

}  // namespace ps
