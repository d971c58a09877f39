/*
 * Looks up a panel by its path and keeps it, so that one call can later hide both it and the
 * backdrop.
 */
#include "flow/panel_helpers.h"

#include "platform/core/world.h"

namespace ps {

void BlackPanel::SetActivePanel(std::string path) {
    activePanel = world().Find(path);
}

void BlackPanel::CloseActivePanel() {
    if (eng::GameObject* p = activePanel.get()) p->SetActive(false);
    gameObject()->SetActive(false);
}

}  // namespace ps
