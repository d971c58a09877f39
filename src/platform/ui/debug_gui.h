// Immediate-mode debug buttons: call DebugGui::Button every frame from a component's Update; it draws
// the button that frame and returns true in the frame the button is clicked (pressed and released
// inside it). Debug buttons draw over every canvas and take presses before them.
#pragma once

#include <string_view>

#include "platform/render/draw_list.h"

namespace eng::ui {

class DebugGui {
  public:
    // `screenPixels` is in logical screen pixels, origin at the bottom left as everywhere in the engine.
    static bool Button(Rect screenPixels, std::string_view label);
    // A rectangle given as immediate-mode GUIs usually measure it: from the screen's top-left corner,
    // y downwards.
    static Rect TopLeft(float x, float y, float width, float height);
};

}  // namespace eng::ui
