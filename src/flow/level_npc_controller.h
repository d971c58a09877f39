// The level guide: at its levels (1, 4, 7, 13, 21, 29, 46), the first time each is played at the
// frontier, it shows its line (and, at 4 and 13, a next control for the second line). The level scene
// calls `CallNPC` when it starts.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace eng::ui {
class Text;
class Image;
class Button;
}  // namespace eng::ui

namespace ps {

class LevelNPCController : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> dialogueText;
    eng::Ref<eng::ui::Image> dialogueImage;
    eng::Ref<eng::GameObject> npcPanel;
    eng::Ref<eng::ui::Button> nextButton;
    std::vector<std::string> dialogues;
    std::vector<eng::Sprite> dialogueSprites;
    bool callOnStart = true;
    static constexpr auto fields =
        std::tuple{eng::Field{"dialogueText", &LevelNPCController::dialogueText},
                   eng::Field{"dialogueImage", &LevelNPCController::dialogueImage},
                   eng::Field{"npcPanel", &LevelNPCController::npcPanel},
                   eng::Field{"nextButton", &LevelNPCController::nextButton},
                   eng::Field{"dialogues", &LevelNPCController::dialogues},
                   eng::Field{"dialogueSprites", &LevelNPCController::dialogueSprites},
                   eng::Field{"callOnStart", &LevelNPCController::callOnStart}};

    void Start() override;
    void CallNPC();
    void SetNPC(std::int32_t sequenceNum);
    void NextButtonClicked(std::int32_t stringNum);
    static constexpr auto operations =
        std::tuple{eng::Operation{"CallNPC", &LevelNPCController::CallNPC},
                   eng::Operation{"NextButtonClicked", &LevelNPCController::NextButtonClicked}};
};

// On the level guide's panel: once shown, the guide's level is marked as called and aiming stops. When
// it closes, play gets aiming back unless a panel of `blockingPanels` (the start panel, pause) is still
// open.
class NPCModeUI : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> blockingPanels;
    static constexpr auto fields = std::tuple{eng::Field{"blockingPanels", &NPCModeUI::blockingPanels}};
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ps
