// One panel of the level map: its buttons (locked above the reached level), the header with the reached
// level, the finished-panel decorations, the reached level's indicator and the scroll memory.
//
// Scroll memory. "SixMultipleLevels" + `startLevel` holds the level at which the panel's view was last
// advanced, in steps of 6. It moves on by as many steps as the reached level has passed, so a reached
// level that jumps by more than one step (a restored store, a designer's jump) still keeps the view on
// the reached level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace eng::ui {
class Button;
class Text;
class Image;
}  // namespace eng::ui

namespace ps {

class ScrollRectEnsureVisible;
class LevelLoading;

class LevelUnlockSystem : public eng::Component {
  public:
    eng::Ref<eng::GameObject> currentLevelIndicator;
    eng::Ref<eng::GameObject> nextLevelPanelEnable;
    eng::Ref<eng::GameObject> nextLevelPanelDisable;
    eng::Ref<eng::ui::Text> connectedText;
    eng::Ref<eng::GameObject> upArrowImage;
    eng::Ref<eng::ui::Text> levelText;
    std::int32_t startLevel = 1;
    std::int32_t endLevel = 15;
    eng::Sprite lockedButtonSprite;
    eng::Ref<ScrollRectEnsureVisible> scrollVisible;
    std::string bgSprite;
    // The object whose children are the level buttons, in level order (this object when not set).
    eng::Ref<eng::GameObject> buttonContainer;
    static constexpr auto fields =
        std::tuple{eng::Field{"currentLevelIndicator", &LevelUnlockSystem::currentLevelIndicator},
                   eng::Field{"nextLevelPanelEnable", &LevelUnlockSystem::nextLevelPanelEnable},
                   eng::Field{"nextLevelPanelDisable", &LevelUnlockSystem::nextLevelPanelDisable},
                   eng::Field{"connectedText", &LevelUnlockSystem::connectedText},
                   eng::Field{"upArrowImage", &LevelUnlockSystem::upArrowImage},
                   eng::Field{"levelText", &LevelUnlockSystem::levelText},
                   eng::Field{"startLevel", &LevelUnlockSystem::startLevel},
                   eng::Field{"endLevel", &LevelUnlockSystem::endLevel},
                   eng::Field{"lockedButtonSprite", &LevelUnlockSystem::lockedButtonSprite},
                   eng::Field{"scrollVisible", &LevelUnlockSystem::scrollVisible},
                   eng::Field{"bgSprite", &LevelUnlockSystem::bgSprite},
                   eng::Field{"buttonContainer", &LevelUnlockSystem::buttonContainer}};

    std::int32_t currentActiveLevel = 0;
    std::vector<eng::Ref<eng::ui::Button>> levelButtons;
    eng::Ref<LevelLoading> levelLoading;

    void Start() override;
    void UpdateText(std::int32_t levelNum);
    static constexpr auto operations =
        std::tuple{eng::Operation{"UpdateText", &LevelUnlockSystem::UpdateText}};

    // The scroll memory's key: this prefix followed by the panel's first level.
    static constexpr std::string_view kScrollKeyPrefix = "SixMultipleLevels";
    std::string ScrollKey() const { return std::string(kScrollKeyPrefix) + std::to_string(startLevel); }
    static std::string Padded(int level);

  private:
    eng::ui::Button* ButtonOf(int level) const;
    void ScrollMemory();
};

}  // namespace ps
