/*
 * Counts a full-screen ad down in unscaled time and reports once whether it ran to the end. Begin
 * must come first, as it fills the state that Update spends each frame. Update and outside callers
 * both finish through Close, which passes the result to the callback.
 */
#include "flow/ads/house_ad_panel.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

void HouseAdPanel::Begin(float seconds, bool rewarded, float closeAfter, bool autoClose,
                         std::function<void(bool)> onClosed) {
    *left_ = seconds;
    *rewarded_ = rewarded;
    *closeAfter_ = closeAfter;
    *autoClose_ = autoClose;
    *closed_ = false;
    *onClosed_ = std::move(onClosed);
    if (eng::ui::Text* t = kindText.get())
        t->text = rewarded ? "Watch to the end for your reward" : "Advertisement";
    if (eng::ui::Button* b = closeButton.get()) b->gameObject()->SetActive(rewarded);
    ShowCountdown();
}

void HouseAdPanel::ShowCountdown() {
    // Rounded up, so 4.2 s left reads 5 and the text goes blank only at zero.
    if (eng::ui::Text* t = countdownText.get())
        t->text = *left_ > 0 ? std::to_string(int(std::ceil(*left_))) : "";
}

void HouseAdPanel::Update() {
    if (*closed_) return;
    float dt = eng::Time::unscaledDeltaTime();
    bool wasRunning = *left_ > 0;
    *left_ -= dt;
    if (*closeAfter_ >= 0) {
        *closeAfter_ -= dt;
        if (*closeAfter_ < 0) {
            Close();
            return;
        }
    }
    if (wasRunning && *left_ <= 0) {
        if (eng::ui::Button* b = closeButton.get()) b->gameObject()->SetActive(true);
        if (*autoClose_) {
            Close();
            return;
        }
    }
    ShowCountdown();
}

// The flag is set first, so a second call does nothing. The callback is moved out before Destroy,
// so running it last does not depend on the panel.
void HouseAdPanel::Close() {
    if (*closed_) return;
    *closed_ = true;
    bool over = *left_ <= 0;
    auto done = std::move(*onClosed_);
    world().Destroy(gameObject());
    if (done) done(over);
}

}  // namespace ps
