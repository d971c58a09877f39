/*
 * Steps through the guide's lines by index and relabels the skip control on reaching the last one.
 */
#include "flow/npc_controller.h"

#include "platform/ui/graphics.h"

namespace ps {

void NPCcontroller::Start() {
    if (eng::ui::Text* t = dialogueText.get(); t != nullptr && !dialogues.empty()) t->text = dialogues[0];
}

void NPCcontroller::ContinueButton() {
    // Adding before comparing covers an empty list too (0 + 1 >= 0). With three lines, index 1
    // advances to 2, and index 2 stops.
    if (std::size_t(dialogueInt) + 1 >= dialogues.size()) return;
    dialogueInt += 1;
    if (eng::ui::Text* t = dialogueText.get()) t->text = dialogues[std::size_t(dialogueInt)];
    if (std::size_t(dialogueInt) + 1 == dialogues.size()) {
        if (eng::GameObject* b = continueButton.get()) b->SetActive(false);
        if (eng::ui::Text* label = skipLabel.get()) label->text = doneText;
    }
}

void NPCcontroller::SkipButton() {
    if (eng::GameObject* p = npcPanel.get()) p->SetActive(false);
}

}  // namespace ps
