/*
 * Keeps the labels and pictures of the settings controls in step with the stored values. Toggles
 * write the store first and then redraw from the new value, while opening the settings panel
 * redraws everything through OnEnable.
 */
#include "flow/sound_toggles.h"

#include "field/colour_symbol.h"
#include "flow/sound_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "play/ammunition_display.h"

namespace ps {

void SoundToggles::Show(bool sound, int value) {
    eng::ui::Text* text = (sound ? soundText : musicText).get();
    eng::ui::Image* image = (sound ? soundImg : musicImg).get();
    const auto& sprites = sound ? soundImgs : musicImgs;
    if (text != nullptr) text->text = std::string(sound ? "Sound" : "Music") + (value == 1 ? " On" : " Off");
    // The cast turns a negative value into a huge index, so one bound check covers both ends. With
    // a single sprite, value 1 leaves the picture unchanged.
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

namespace {
// A stored 0/1 flag flipped; returns the new value.
int Flip(std::string_view key, int absent) {
    int next = eng::PlayerPrefs::GetInt(key, absent) == 1 ? 0 : 1;
    eng::PlayerPrefs::SetInt(key, next);
    return next;
}
}  // namespace

void SettingsScript::OnEnable() {
    ShowStored();
    ShowAids();
}

void SettingsScript::AmmunitionToggle() {
    // The absent value must match the one ShowAids reads. With nothing stored, the volleys go from
    // 1 to 0 and read "Volleys Hidden"; the symbols below go from 0 to 1 and read "Symbols On".
    Flip(kShowAmmunitionKey, 1);
    ShowAids();
}

void SettingsScript::SymbolsToggle() {
    Flip(kColourBlindSymbolsKey, 0);
    ShowAids();
}

void SettingsScript::ShowAids() {
    if (eng::ui::Text* t = ammunitionText.get())
        t->text = eng::PlayerPrefs::GetInt(kShowAmmunitionKey, 1) != 0 ? "Volleys Shown" : "Volleys Hidden";
    if (eng::ui::Text* t = symbolsText.get())
        t->text = eng::PlayerPrefs::GetInt(kColourBlindSymbolsKey, 0) == 1 ? "Symbols On" : "Symbols Off";
}

}  // namespace ps
