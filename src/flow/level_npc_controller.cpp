/*
 * Shows a level's guide dialogue and holds play in UI mode while the guide's panel is up. CallNPC
 * picks the line and SetNPC activates the panel; NPCModeUI then writes the called flag in
 * OnEnable, under the same key CallNPC checks, so a guide whose panel never shows is not used up.
 * Closing the panel hands play back through OnDisable.
 */
#include "flow/level_npc_controller.h"

#include <string>
#include <string_view>

#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/play_state.h"

namespace ps {
namespace {

struct GuideLine {
    int level, firstLine, nextLine;  // nextLine < 0: no next control
};
// Level 4 opens on dialogue 1, and its next control passes 1 to NextButtonClicked, which shows
// dialogue 2; level 13 shows 4 and then 5 the same way.
constexpr GuideLine kGuideLines[] = {{1, 0, -1},  {4, 1, 1},   {7, 3, -1}, {13, 4, 4},
                                     {21, 6, -1}, {29, 7, -1}, {46, 8, -1}};

// The guide's "already shown" flag of a level: this prefix followed by the level number.

std::string CalledKey(int level) {
    return std::string(GameData::kCalledNpcKeyPrefix) + std::to_string(level);
}

}  // namespace

void LevelNPCController::Start() {
    if (callOnStart) CallNPC();
}

void LevelNPCController::CallNPC() {
    LevelData* data = LevelData::Instance(world());
    GameData* progress = GameData::gameInstance(world());
    if (data == nullptr || progress == nullptr) return;
    // Replaying a level below the frontier shows no guide, even if its flag was never set.
    if (data->level != progress->mainGameDB.currentLevel) return;
    if (eng::PlayerPrefs::GetInt(CalledKey(data->currentSelectedLevel), 0) != 0) return;
    for (const GuideLine& line : kGuideLines) {
        if (line.level != data->currentSelectedLevel) continue;
        SetNPC(line.firstLine);
        if (eng::ui::Button* next = nextButton.get()) {
            next->gameObject()->SetActive(line.nextLine >= 0);
            if (line.nextLine >= 0) {
                int k = line.nextLine;
                // Replacing the handler, not adding one, keeps a repeated CallNPC from stacking
                // several on one click.
                next->onClick.Replace([this, k] { NextButtonClicked(k); });
            }
        }
        return;
    }
}

void LevelNPCController::SetNPC(std::int32_t sequenceNum) {
    if (sequenceNum < 0) return;
    auto n = std::size_t(sequenceNum);
    // An index past the end of either list leaves that text or image as it was, and the panel
    // still opens.
    if (eng::ui::Text* t = dialogueText.get(); t != nullptr && n < dialogues.size()) t->text = dialogues[n];
    if (eng::ui::Image* i = dialogueImage.get(); i != nullptr && n < dialogueSprites.size())
        i->sprite = dialogueSprites[n];
    if (eng::GameObject* p = npcPanel.get()) p->SetActive(true);
}

void LevelNPCController::NextButtonClicked(std::int32_t stringNum) {
    SetNPC(stringNum + 1);
    if (eng::ui::Button* next = nextButton.get()) next->gameObject()->SetActive(false);
}

void NPCModeUI::OnEnable() {
    if (LevelData* data = LevelData::Instance(world()))
        eng::PlayerPrefs::SetInt(CalledKey(data->currentSelectedLevel), 1);
    PlayState::Of(world()).marbleState = MarbleState::UiMode;
}

void NPCModeUI::OnDisable() {
    if (world().inFrame() == false) return;  // the scene is being taken down
    for (auto& panel : blockingPanels)
        if (eng::GameObject* p = panel.get(); p != nullptr && p->activeInHierarchy()) return;
    PlayState& play = PlayState::Of(world());
    // Only UiMode is undone, so a state set by other code while the panel was open survives.
    if (play.marbleState == MarbleState::UiMode) play.marbleState = MarbleState::idle;
}

}  // namespace ps
