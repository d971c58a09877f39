/*
 * On start, asks HomeScreen to show this slot's view, skipping the toggle that would hide an open
 * rectangle.
 */
#include "flow/ads/ad_slot.h"

#include "flow/ads/home_screen.h"

namespace ps {

void AdSlot::Start() {
    HomeScreen* home = HomeScreen::instance(world());
    if (!showOnStart || home == nullptr) return;
    if (format == AdViewFormat::Banner)
        home->ShowBanner();
    else if (!home->isMRecShowing)
        home->ToggleMRecVisibility();
}

}  // namespace ps
