// The sound and music settings ("SoundInt", "MusicInt": 1 on, 0 off, default 1) and the one place they
// act on the audio room: they mute its sound group and its music group.
#pragma once

#include <string_view>

namespace eng {
class World;
}

namespace ps {

inline constexpr std::string_view kSoundKey = "SoundInt";
inline constexpr std::string_view kMusicKey = "MusicInt";

bool SoundOn();
bool MusicOn();
// Mutes or unmutes the groups as the stored settings say.
void ApplySoundSettings(const eng::World& world);
// Flips a stored setting (absent reads 1) and applies it; returns the new value.
int ToggleSetting(std::string_view key, const eng::World& world);

}  // namespace ps
