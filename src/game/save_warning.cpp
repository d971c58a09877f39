/*
 * Compares the store's state with the banner's on each update and acts only when they differ, so
 * the message is composed once per appearance.
 */
#include "game/save_warning.h"

#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"

namespace ps {

void SaveWarning::Update() {
    eng::KeyValueStore* store = eng::PlayerPrefs::Installed();
    // Without an installed store nothing counts as unsaved, and a banner still showing is hidden.
    bool unsaved = store != nullptr && store->hasUnsavedWrites();
    eng::GameObject* shown = banner.get();
    if (shown == nullptr || shown->activeSelf() == unsaved) return;
    if (unsaved)
        if (eng::ui::Text* text = message.get())
            text->text = "Progress is not being saved: " + store->path().parent_path().string() +
                         " cannot be written (full disk?). Free some space; saving resumes by itself.";
    shown->SetActive(unsaved);
}

}  // namespace ps
