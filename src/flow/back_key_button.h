// BackKeyButton: the back key (Escape) presses the screen's back control, as a tap on it would; for the
// screens around play, whose back control leads to the menu. A panel open over the screen is closed
// first: the first of `panelCloses` that is shown and usable is pressed instead, one step back a press.
#pragma once

#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Button;
}

namespace ps {

class BackKeyButton : public eng::Component {
  public:
    eng::Ref<eng::ui::Button> button;
    std::vector<eng::Ref<eng::ui::Button>> panelCloses;
    static constexpr auto fields = std::tuple{eng::Field{"button", &BackKeyButton::button},
                                              eng::Field{"panelCloses", &BackKeyButton::panelCloses}};

    void Update() override;
};

}  // namespace ps
