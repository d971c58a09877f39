// Where a scene wants the banner or the medium rectangle drawn: a rectangle of its canvas (the view fills
// it), or `allowed` false where the scene keeps that view off (the level keeps the medium rectangle off
// its play field). The view goes to an active slot of the scene (the screen on show has its own); with
// none, to the default one at the bottom of the screen.
#pragma once

#include <tuple>

#include "flow/ads/ads_service.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

template <>
struct eng::EnumRange<ps::AdViewFormat> {
    static constexpr int min = 0, max = 1;
};

namespace ps {

class AdSlot : public eng::Component {
  public:
    AdViewFormat format = AdViewFormat::Banner;
    bool allowed = true;
    // Asks the ads component to show this view when the slot starts (the menu shows its banner).
    bool showOnStart = false;
    // A default slot, which any slot of a scene goes before.
    bool fallback = false;
    static constexpr auto fields = std::tuple{
        eng::Field{"format", &AdSlot::format}, eng::Field{"allowed", &AdSlot::allowed},
        eng::Field{"showOnStart", &AdSlot::showOnStart}, eng::Field{"fallback", &AdSlot::fallback}};

    void Start() override;
};

}  // namespace ps
