#include "flow/panel_helpers.h"

namespace ps {

void BlackPanel::CloseActivePanel() {
    if (eng::GameObject* p = activePanel.get()) p->SetActive(false);
    gameObject()->SetActive(false);
}

}  // namespace ps
