// The full-screen house ad the local ads service shows: a countdown in real seconds (the game is paused
// under a rewarded ad), then the close control. Closing early is allowed on rewarded ads and pays nothing.
#pragma once

#include <functional>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Text;
class Button;
}  // namespace eng::ui

namespace ps {

class HouseAdPanel : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> countdownText;
    eng::Ref<eng::ui::Text> kindText;
    eng::Ref<eng::ui::Button> closeButton;
    static constexpr auto fields = std::tuple{eng::Field{"countdownText", &HouseAdPanel::countdownText},
                                              eng::Field{"kindText", &HouseAdPanel::kindText},
                                              eng::Field{"closeButton", &HouseAdPanel::closeButton}};

    // `onClosed(countdownOver)` runs once, when the panel closes.
    void Begin(float seconds, bool rewarded, float closeAfter, bool autoClose,
               std::function<void(bool)> onClosed);
    void Update() override;
    void Close();
    static constexpr auto operations = std::tuple{eng::Operation{"Close", &HouseAdPanel::Close}};
    float secondsLeft() const { return *left_; }

  private:
    void ShowCountdown();
    eng::NotCopied<float> left_;
    eng::NotCopied<float>
        closeAfter_;  // a simulated viewer closes the ad after this many seconds (<0: never)
    eng::NotCopied<bool> rewarded_;
    eng::NotCopied<bool> autoClose_;
    eng::NotCopied<bool> closed_;
    eng::NotCopied<std::function<void(bool)>> onClosed_;
};

}  // namespace ps
