// Fits the logical screen into an output of any size, keeping its aspect ratio with bars on two sides.
#pragma once

#include "platform/core/math.h"

namespace eng {

struct Letterbox {
    int logicalWidth = 540, logicalHeight = 960;
    float scale = 1;
    Vec2 offset;  // top-left corner of the play field, in output pixels

    static Letterbox Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight);
    // Output pixels (origin top left, y down) to logical screen pixels (origin bottom left, y up).
    Vec2 WindowToScreen(Vec2 window) const;
    Vec2 ScreenToWindow(Vec2 screen) const;
    // A window event's point (in the window's points, which HiDPI outputs hold several pixels each) to
    // logical screen pixels.
    Vec2 WindowPointToScreen(Vec2 point, Vec2 windowPoints, Vec2 outputPixels) const;
    bool Inside(Vec2 window) const;
};

// The play field within the output, in whole output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    static PixelRect Viewport(const Letterbox& box);
};

}  // namespace eng
