/*
 * Reads and flips the stored sound settings and carries them over to the audio groups.
 */
#include "flow/sound_settings.h"

#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace ps {

bool SoundOn() {
    return eng::PlayerPrefs::GetInt(kSoundKey, 1) == 1;
}
bool MusicOn() {
    return eng::PlayerPrefs::GetInt(kMusicKey, 1) == 1;
}

void ApplySoundSettings(const eng::World& world) {
    auto* audio = world.GetSystem<eng::AudioSystem>();
    // Without an audio system a toggle is still stored; only the muting is skipped.
    if (audio == nullptr) return;
    audio->SetGroupMute(eng::AudioGroup::Sound, !SoundOn());
    audio->SetGroupMute(eng::AudioGroup::Music, !MusicOn());
}

int ToggleSetting(std::string_view key, const eng::World& world) {
    // Only 1 counts as on: an absent key reads 1 and becomes 0, and 0 becomes 1.
    int next = eng::PlayerPrefs::GetInt(key, 1) == 1 ? 0 : 1;
    eng::PlayerPrefs::SetInt(key, next);
    ApplySoundSettings(world);
    return next;
}

}  // namespace ps
