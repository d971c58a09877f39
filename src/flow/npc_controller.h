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

class NPCcontroller : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> dialogueText;
    eng::Ref<eng::GameObject> npcPanel;
    eng::Ref<eng::GameObject> continueButton;
    std::vector<std::string> dialogues;
    // On the last line there is nothing left to skip: the skip control's label says the guide is done.
    eng::Ref<eng::ui::Text> skipLabel;
    std::string doneText = "GOT IT";
    std::int32_t dialogueInt = 0;
    static constexpr auto fields = std::tuple{eng::Field{"dialogueText", &NPCcontroller::dialogueText},
                                              eng::Field{"npcPanel", &NPCcontroller::npcPanel},
                                              eng::Field{"continueButton", &NPCcontroller::continueButton},
                                              eng::Field{"dialogues", &NPCcontroller::dialogues},
                                              eng::Field{"skipLabel", &NPCcontroller::skipLabel},
                                              eng::Field{"doneText", &NPCcontroller::doneText}};

    void Start() override;
    void ContinueButton();
    void SkipButton();
    static constexpr auto operations =
        std::tuple{eng::Operation{"ContinueButton", &NPCcontroller::ContinueButton},
                   eng::Operation{"SkipButton", &NPCcontroller::SkipButton}};
};

}  // namespace ps
