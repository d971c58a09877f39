// The demo's pause button: each click switches the time scale between 0 and 1 and renames the button.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps {

class PauseToggle : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> label;
    std::string pauseText = "Pause";
    std::string resumeText = "Resume";

    static constexpr auto fields =
        std::tuple{eng::Field{"label", &PauseToggle::label}, eng::Field{"pauseText", &PauseToggle::pauseText},
                   eng::Field{"resumeText", &PauseToggle::resumeText}};

    void Toggle();
    static constexpr auto operations = std::tuple{eng::Operation{"Toggle", &PauseToggle::Toggle}};

    bool paused() const { return *pausedHere_; }

    void Start() override { Show(); }
    // Leaving the scene while paused must not freeze the next one.
    void OnDestroy() override;

  private:
    void Show();
    eng::NotCopied<bool> pausedHere_;
};

}  // namespace ps
