/*
 * Sends each cue request first to the listener, if one is set, then to the sound service, so a
 * listener hears requests even when no service exists.
 */
#include "sound/cues.h"

#include <utility>

#include "sound/audio_manager.h"

namespace ps {
namespace {
CueListener& Listener() {
    // Built on first use, so it is ready whichever caller comes first; an empty function means no
    // listener.
    static CueListener listener;
    return listener;
}
}  // namespace

void SetCueListener(CueListener listener) {
    Listener() = std::move(listener);
}

void PlayCue(std::string_view name) {
    if (Listener()) Listener()(name, true);
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

void StopCue(std::string_view name) {
    if (Listener()) Listener()(name, false);
    if (AudioManager::instance) AudioManager::instance->Stop(name);
}

}  // namespace ps
