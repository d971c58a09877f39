// The game's one sound service: every cue is played and stopped by its exact name through `instance`.
// The cue table (clips, volumes, variances, pitch, loop; sound cues and music apart) is the content file
// `cueFile`; the engine's audio room owns the voices, so a looping cue keeps sounding across scene loads.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace eng {
class AudioSystem;
}

namespace ps {

class AudioManager : public eng::Component {
  public:
    // The sound service of a world, set by the first copy's Awake.
    static AudioManager* instance(const eng::World& world) { return world.SlotValue<AudioManager>(); }

    std::string cueFile = "Audio/cues.json";  // relative to the content folder
    static constexpr auto fields = std::tuple{eng::Field{"cueFile", &AudioManager::cueFile}};

    void Awake() override;
    void Play(std::string_view sound);
    void Stop(std::string_view sound);

    void PlayByName(std::string sound) { Play(sound); }
    void StopByName(std::string sound) { Stop(sound); }
    static constexpr auto operations = std::tuple{eng::Operation{"Play", &AudioManager::PlayByName},
                                                  eng::Operation{"Stop", &AudioManager::StopByName}};

  private:
    eng::AudioSystem* audio_ = nullptr;
};

}  // namespace ps
