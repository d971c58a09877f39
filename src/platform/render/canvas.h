// A screen-space canvas: the root of user-interface controls, drawn over the world.
#pragma once

#include <cmath>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/render/draw_list.h"

namespace eng {

// Controls under a canvas lay themselves out in reference pixels; the canvas's scale factor turns those
// into logical screen pixels. Their draws use DrawSpace::Screen with the canvas's sorting order.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    Vec2 referenceResolution{540, 960};
    // 0 scales with the screen width, 1 with its height, in between a blend.
    float matchWidthOrHeight = 0.5f;
    // Reference pixels kept free at the bottom of the screen (a banner's strip): the canvas lays its
    // children out above it, so none of them is ever drawn or pressed under what shows there.
    float safeAreaBottom = 0;

    static constexpr auto fields = std::tuple{Field{"sortingOrder", &Canvas::sortingOrder},
                                              Field{"referenceResolution", &Canvas::referenceResolution},
                                              Field{"matchWidthOrHeight", &Canvas::matchWidthOrHeight},
                                              Field{"safeAreaBottom", &Canvas::safeAreaBottom}};

    // Screen pixels per reference pixel for the current logical screen.
    float scaleFactor() const { return ScaleFor(Vec2{float(Screen::width()), float(Screen::height())}); }
    float ScaleFor(Vec2 screen) const {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
        float w = std::log2(screen.x / referenceResolution.x);
        float h = std::log2(screen.y / referenceResolution.y);
        return std::exp2(w + (h - w) * mathf::Clamp01(matchWidthOrHeight));
    }
    // The canvas covers the whole logical screen.
    Rect pixelRect() const { return {0, 0, float(Screen::width()), float(Screen::height())}; }
};

}  // namespace eng
