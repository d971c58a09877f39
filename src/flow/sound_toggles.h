// The sound and music toggles shared by the pause panel and the menu's settings panel. The labels and
// pictures show the stored values whenever the panel opens.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace ps {

class SoundToggles : public eng::Component {
  public:
    std::vector<eng::Sprite> soundImgs;  // 0 off, 1 on
    std::vector<eng::Sprite> musicImgs;
    eng::Ref<eng::ui::Image> soundImg;
    eng::Ref<eng::ui::Image> musicImg;
    eng::Ref<eng::ui::Text> soundText;
    eng::Ref<eng::ui::Text> musicText;
    std::int32_t soundInt = 1;
    std::int32_t musicInt = 1;

    void ToggleSound();
    void ToggleMusic();
    // Labels and pictures from the stored values.
    void ShowStored();

  protected:
    void Show(bool sound, int value);
};

// The menu's settings panel: sound and music, and the two play aids (the volleys left shown beside the
// colour wheel, the colour-blind symbols on bricks and marbles), which the next level reads.
class SettingsScript : public SoundToggles {
  public:
    eng::Ref<eng::ui::Text> ammunitionText;
    eng::Ref<eng::ui::Text> symbolsText;
    static constexpr auto fields = std::tuple{eng::Field{"soundImgs", &SettingsScript::soundImgs},
                                              eng::Field{"musicImgs", &SettingsScript::musicImgs},
                                              eng::Field{"soundImg", &SettingsScript::soundImg},
                                              eng::Field{"musicImg", &SettingsScript::musicImg},
                                              eng::Field{"soundText", &SettingsScript::soundText},
                                              eng::Field{"musicText", &SettingsScript::musicText},
                                              eng::Field{"ammunitionText", &SettingsScript::ammunitionText},
                                              eng::Field{"symbolsText", &SettingsScript::symbolsText}};
    void OnEnable() override;
    void SoundToggle() { ToggleSound(); }
    void MusicToggle() { ToggleMusic(); }
    void AmmunitionToggle();
    void SymbolsToggle();
    static constexpr auto operations =
        std::tuple{eng::Operation{"SoundToggle", &SettingsScript::SoundToggle},
                   eng::Operation{"MusicToggle", &SettingsScript::MusicToggle},
                   eng::Operation{"AmmunitionToggle", &SettingsScript::AmmunitionToggle},
                   eng::Operation{"SymbolsToggle", &SettingsScript::SymbolsToggle}};

  private:
    void ShowAids();
};

}  // namespace ps
