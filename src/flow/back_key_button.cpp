#include "flow/back_key_button.h"

#include "platform/core/input.h"
#include "platform/ui/controls.h"

namespace ps {

void BackKeyButton::Update() {
    const bool held = eng::Input::GetKey(eng::KeyCode::Escape);
    const bool pressed = held && !held_;
    held_ = held;
    if (!pressed) return;
    auto usable = [](eng::ui::Button* b) {
        return b != nullptr && b->interactable && b->gameObject()->activeInHierarchy();
    };
    for (auto& close : panelCloses)
        if (usable(close.get())) {
            close.get()->Press();
            return;
        }
    if (usable(button.get())) button.get()->Press();
}

}  // namespace ps
