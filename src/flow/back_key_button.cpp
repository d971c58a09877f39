/*
 * Turns the polled Escape state into a single press per key-down.
 */
#include "flow/back_key_button.h"

#include "platform/core/input.h"
#include "platform/ui/controls.h"

namespace ps {

void BackKeyButton::Update() {
    const bool held = eng::Input::GetKey(eng::KeyCode::Escape);
    const bool pressed = held && !held_;
    // Stored before any return, so a press that finds the button unusable is used up.
    held_ = held;
    if (!pressed) return;
    if (eng::ui::Button* b = button.get();
        b != nullptr && b->interactable && b->gameObject()->activeInHierarchy())
        b->Press();
}

}  // namespace ps
