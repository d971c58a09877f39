#include "flow/back_key_button.h"

#include "platform/core/input.h"
#include "platform/ui/controls.h"

namespace ps {

void BackKeyButton::Update() {
    // A press of this frame, however short (pressed and released between two frames); a key still held
    // from the screen before is no press.
    if (!eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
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
