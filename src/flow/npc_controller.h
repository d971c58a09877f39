// The menu guide: a new player's lines, one per press of the continue control; skip closes it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Text;
}

namespace ps {

// Keeps its place in `dialogues` with a single index that only moves forward, so lines cannot be
// revisited. `SkipButton` hides the panel without touching that index.
class NPCcontroller : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> dialogueText;
    eng::Ref<eng::GameObject> npcPanel;
    // Hidden by the press that brings up the last line; a list of one line never hides it, as no
    // press gets that far.
    eng::Ref<eng::GameObject> continueButton;
    std::vector<std::string> dialogues;
    // Index of the line on screen. Its starting 0 matches the entry `Start` shows.
    std::int32_t dialogueInt = 0;
    static constexpr auto fields = std::tuple{eng::Field{"dialogueText", &NPCcontroller::dialogueText},
                                              eng::Field{"npcPanel", &NPCcontroller::npcPanel},
                                              eng::Field{"continueButton", &NPCcontroller::continueButton},
                                              eng::Field{"dialogues", &NPCcontroller::dialogues}};

    void Start() override;
    void ContinueButton();
    void SkipButton();
    static constexpr auto operations =
        std::tuple{eng::Operation{"ContinueButton", &NPCcontroller::ContinueButton},
                   eng::Operation{"SkipButton", &NPCcontroller::SkipButton}};
};

}  // namespace ps
