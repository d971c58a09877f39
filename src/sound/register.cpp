/*
 * Adds AudioManager to the component registry the caller passes in.
 */
#include "sound/register.h"

#include "sound/audio_manager.h"

namespace ps {

void RegisterSoundComponents(eng::ComponentRegistry& registry) {
    registry.Add<AudioManager>();
}

}  // namespace ps
