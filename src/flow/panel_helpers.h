// Two small panel roles: the backdrop that closes the panel over it, and the start-up animation's end.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

// A backdrop control: `CloseActivePanel` closes the panel registered with it (the panel it stands behind
// unless another registers itself through `SetActivePanel`).
class BlackPanel : public eng::Component {
  public:
    eng::Ref<eng::GameObject> activePanel;
    static constexpr auto fields = std::tuple{eng::Field{"activePanel", &BlackPanel::activePanel}};
    void CloseActivePanel();
    void SetActivePanel(eng::GameObject* panel) { activePanel = panel; }
    static constexpr auto operations =
        std::tuple{eng::Operation{"CloseActivePanel", &BlackPanel::CloseActivePanel}};
};

class StartUpAnimationHandler : public eng::Component {
  public:
    void DisableStartUpPanel() { gameObject()->SetActive(false); }
    static constexpr auto operations =
        std::tuple{eng::Operation{"DisableStartUpPanel", &StartUpAnimationHandler::DisableStartUpPanel}};
};

}  // namespace ps
