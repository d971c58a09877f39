// Two small panel roles: the backdrop that closes the panel over it, and the start-up animation's end.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

// A backdrop control: a press on it closes the panel that registered itself (the control that opens a
// panel calls `SetActivePanel` with the path of the panel, shown by then, from a root object), and the
// backdrop with it.
class BlackPanel : public eng::Component {
  public:
    eng::Ref<eng::GameObject> activePanel;
    static constexpr auto fields = std::tuple{eng::Field{"activePanel", &BlackPanel::activePanel}};
    void CloseActivePanel();
    void SetActivePanel(std::string path);
    static constexpr auto operations =
        std::tuple{eng::Operation{"CloseActivePanel", &BlackPanel::CloseActivePanel},
                   eng::Operation{"SetActivePanel", &BlackPanel::SetActivePanel}};
};

class StartUpAnimationHandler : public eng::Component {
  public:
    void DisableStartUpPanel() { gameObject()->SetActive(false); }
    static constexpr auto operations =
        std::tuple{eng::Operation{"DisableStartUpPanel", &StartUpAnimationHandler::DisableStartUpPanel}};
};

}  // namespace ps
