#include "flow/sound_toggles.h"

#include "flow/sound_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"

namespace ps {

void SoundToggles::Show(bool sound, int value) {
    eng::ui::Text* text = (sound ? soundText : musicText).get();
    eng::ui::Image* image = (sound ? soundImg : musicImg).get();
    const auto& sprites = sound ? soundImgs : musicImgs;
    if (text != nullptr) text->text = std::string(sound ? "Sound" : "Music") + (value == 1 ? " On" : " Off");
    if (image != nullptr && std::size_t(value) < sprites.size()) image->sprite = sprites[std::size_t(value)];
}

void SoundToggles::ShowStored() {
    soundInt = SoundOn() ? 1 : 0;
    musicInt = MusicOn() ? 1 : 0;
    Show(true, soundInt);
    Show(false, musicInt);
}

void SoundToggles::ToggleSound() {
    soundInt = ToggleSetting(kSoundKey, world());
    Show(true, soundInt);
}

void SoundToggles::ToggleMusic() {
    musicInt = ToggleSetting(kMusicKey, world());
    Show(false, musicInt);
}

}  // namespace ps
