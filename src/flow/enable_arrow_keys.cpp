/*
 * Sets both arrows from the map's current panel, at start and again on each call of the operation.
 */
#include "flow/enable_arrow_keys.h"

#include "flow/level_swiping.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"

namespace ps {

void EnableArrowKeys::Start() {
    map_ = world().FindObjectOfType<LevelSwiping>();
    EnableArrowKeyGO();
}

void EnableArrowKeys::EnableArrowKeyGO() {
    // With no map the panel counts as 0, which turns the left arrow off.
    int panel = map_ ? map_->currentActiveLevelPanelNum : 0;
    eng::ui::Button* left = leftArrowKey.get();
    eng::ui::Button* right = rightArrowKey.get();
    if (left != nullptr) left->interactable = panel != 0;
    if (right != nullptr) right->interactable = panel != kMapPanels - 1;
}

}  // namespace ps
