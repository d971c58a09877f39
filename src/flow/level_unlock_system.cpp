/*
 * Sets up one panel of level buttons from the reached level and turns a button press into a level
 * choice. Start numbers the buttons, locks those above the reached level, scrolls the view and
 * then either shows the panel as finished or moves the indicator onto the reached button. ButtonOf
 * relies on the list Start builds, so scrolling and the indicator come after that loop. A press
 * runs UpdateText, which records the choice in LevelData and passes it to LevelLoading.
 */
#include "flow/level_unlock_system.h"

#include <algorithm>
#include <cstdio>

#include "flow/level_loading.h"
#include "flow/scroll_rect_ensure_visible.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "sound/cues.h"

namespace ps {
namespace {

constexpr int kScrollStep = 6;

}  // namespace

// Three digits are a minimum width: 7 gives "007" and 1000 stays "1000".
std::string LevelUnlockSystem::Padded(int level) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", level);
    return buffer;
}

// With startLevel 16, level 18 is index 2; a level outside the panel gives null.
eng::ui::Button* LevelUnlockSystem::ButtonOf(int level) const {
    int k = level - startLevel;
    if (k < 0 || std::size_t(k) >= levelButtons.size()) return nullptr;
    return levelButtons[std::size_t(k)].get();
}

void LevelUnlockSystem::Start() {
    levelLoading = world().FindObjectOfType<LevelLoading>();
    currentActiveLevel = eng::PlayerPrefs::GetInt(GameData::kReachedLevelKey, 1);
    if (eng::ui::Text* t = levelText.get()) t->text = Padded(currentActiveLevel);

    eng::GameObject* container = buttonContainer ? buttonContainer.get() : gameObject();
    levelButtons.clear();
    for (eng::Transform* child : container->transform().children()) {
        auto* button = child->gameObject()->GetComponent<eng::ui::Button>();
        if (button == nullptr) continue;
        // Counting the buttons found so far, not the children, means a child without a Button
        // takes up no level number.
        int level = startLevel + int(levelButtons.size());
        levelButtons.emplace_back(button);
        // A button that already has a listener keeps it and gets no second one, so a press is not
        // handled twice.
        if (button->onClick.count() == 0) button->onClick.AddListener([this, level] { UpdateText(level); });
        if (auto* label = child->gameObject()->GetComponentInChildren<eng::ui::Text>(true))
            label->text = std::to_string(level);
        if (level > currentActiveLevel) {
            button->interactable = false;
            if (auto* image = child->gameObject()->GetComponent<eng::ui::Image>())
                image->sprite = lockedButtonSprite;
            if (auto* label = child->gameObject()->GetComponentInChildren<eng::ui::Text>(true))
                label->gameObject()->SetActive(false);
        }
    }

    if (currentActiveLevel <= endLevel) ScrollMemory();

    // With endLevel 15, a reached level of 16 marks this panel as finished, and the indicator is
    // hidden because its button is on another panel.
    if (currentActiveLevel > endLevel) {
        if (eng::GameObject* o = nextLevelPanelDisable.get()) o->SetActive(false);
        if (eng::GameObject* o = nextLevelPanelEnable.get()) o->SetActive(true);
        if (eng::ui::Text* t = connectedText.get()) t->text = "Connected";
        if (eng::GameObject* o = upArrowImage.get()) o->SetActive(true);
        if (eng::GameObject* o = currentLevelIndicator.get()) o->SetActive(false);
        return;
    }
    if (eng::ui::Button* reached = ButtonOf(currentActiveLevel))
        if (eng::GameObject* indicator = currentLevelIndicator.get()) {
            indicator->SetActive(true);
            indicator->transform().SetParent(&reached->transform(), false);
            if (auto* rect = indicator->GetComponent<eng::ui::RectTransform>())
                rect->SetAnchoredPosition({0, 0});
            indicator->transform().SetSiblingIndex(0);
        }
}

// With startLevel 1, nothing stored and reached level 14, the mark goes from 0 to 6 to 12 and is
// saved; the view then snaps to min(15, 12 + 3), level 15. Up to level 7 the view is left alone. A
// stored mark at or above the reached level also causes no snap.
void LevelUnlockSystem::ScrollMemory() {
    const std::string key = ScrollKey();
    int mark = eng::PlayerPrefs::GetInt(key, startLevel - 1);
    if (currentActiveLevel >= mark + kScrollStep + 1) {
        while (currentActiveLevel >= mark + kScrollStep + 1)
            mark += kScrollStep;
        eng::PlayerPrefs::SetInt(key, mark);
    }
    if (currentActiveLevel > startLevel + kScrollStep) {
        int stored = eng::PlayerPrefs::GetInt(key, startLevel);
        if (stored < currentActiveLevel)
            if (eng::ui::Button* target = ButtonOf(std::min(endLevel, stored + 3)))
                if (auto* rect = target->GetComponent<eng::ui::RectTransform>())
                    if (ScrollRectEnsureVisible* view = scrollVisible.get()) view->SnapTo(*rect);
    }
}

void LevelUnlockSystem::UpdateText(std::int32_t levelNum) {
    // Once a level is on its way, a late press must not change the selected level or background in
    // LevelData.
    if (levelLoading && levelLoading->levelChosen()) return;
    if (eng::ui::Text* t = levelText.get()) t->text = Padded(levelNum);
    PlayCue(world(), "Curtain Open");
    if (LevelData* data = LevelData::Instance(world())) {
        // Written before DetermineLevel, so the selection and header stay changed even when that
        // call refuses the level.
        data->currentSelectedLevel = levelNum;
        data->mainBGsprite = bgSprite;
    }
    if (LevelLoading* loading = levelLoading.get()) loading->DetermineLevel(levelNum);
}

}  // namespace ps
