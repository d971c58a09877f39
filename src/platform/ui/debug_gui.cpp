/*
 * Records each requested button on the current UI system and answers with the click that system
 * holds, so without a current system nothing is queued and the answer is false.
 */
#include "platform/ui/debug_gui.h"

#include <string>

#include "platform/core/input.h"
#include "platform/ui/ui_system.h"

namespace eng::ui {

bool DebugGui::Button(Rect screenPixels, std::string_view label) {
    UiSystem* ui = UiSystem::current();
    if (ui == nullptr) return false;
    ui->debugThisFrame_.push_back({screenPixels, std::string(label)});
    const auto& clicked = ui->debugClicked_;
    // Rectangle and label must both equal the recorded click's, so a caller keeps them unchanged
    // between frames.
    return clicked && clicked->rect == screenPixels && clicked->label == label;
}

Rect DebugGui::TopLeft(float x, float y, float width, float height) {
    // With a screen 600 high, y 10 and height 30 give a bottom edge at 560.
    return {x, float(Screen::height()) - y - height, width, height};
}

}  // namespace eng::ui
