/*
 * Reports each cue request to the world's listener, then forwards it to the sound service if there
 * is one, so a listener also hears cues in a silent world.
 */
#include "sound/cues.h"

#include "platform/core/world.h"
#include "sound/audio_manager.h"

namespace ps {
namespace {
void Tell(const eng::World& world, std::string_view name, bool play) {
    // Calling an empty std::function throws, hence the check on heard.
    if (CueListener* listener = world.GetSystem<CueListener>(); listener != nullptr && listener->heard)
        listener->heard(name, play);
}
}  // namespace

void PlayCue(const eng::World& world, std::string_view name) {
    Tell(world, name, true);
    if (AudioManager* sound = AudioManager::instance(world)) sound->Play(name);
}

void StopCue(const eng::World& world, std::string_view name) {
    Tell(world, name, false);
    if (AudioManager* sound = AudioManager::instance(world)) sound->Stop(name);
}

}  // namespace ps
