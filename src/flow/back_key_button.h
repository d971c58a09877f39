// BackKeyButton: the back key (Escape) presses the screen's back control, as a tap on it would; for the
// screens around play, whose back control leads to the menu.
#pragma once

#include <tuple>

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
    static constexpr auto fields = std::tuple{eng::Field{"button", &BackKeyButton::button}};

    void Update() override;

  private:
    bool held_ = true;  // a key still held from the scene before presses nothing here
};

}  // namespace ps
