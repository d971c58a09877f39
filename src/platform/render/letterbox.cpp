/*
 * Places the logical screen in an output of another size and maps points between the two. Fit
 * works out one scale and the offset of the play field, and the conversions, the hit test and the
 * viewport all rely on that pair. The y axis is flipped on the way, since window y runs down and
 * screen y runs up.
 */
#include "platform/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox Letterbox::Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight) {
    Letterbox b;
    b.logicalWidth = std::max(logicalWidth, 1);
    b.logicalHeight = std::max(logicalHeight, 1);
    // An output without area keeps scale 1 and a zero offset, so WindowToScreen still has a scale
    // it can divide by.
    if (outputWidth <= 0 || outputHeight <= 0) return b;
    // The tighter side decides: 540x960 in 1080x2400 gives min(2, 2.5) = 2, and the offset becomes
    // (0, 240).
    b.scale =
        std::min(float(outputWidth) / float(b.logicalWidth), float(outputHeight) / float(b.logicalHeight));
    b.offset = {(float(outputWidth) - float(b.logicalWidth) * b.scale) / 2,
                (float(outputHeight) - float(b.logicalHeight) * b.scale) / 2};
    return b;
}

Vec2 Letterbox::WindowToScreen(Vec2 window) const {
    return {(window.x - offset.x) / scale, float(logicalHeight) - (window.y - offset.y) / scale};
}

Vec2 Letterbox::ScreenToWindow(Vec2 screen) const {
    return {offset.x + screen.x * scale, offset.y + (float(logicalHeight) - screen.y) * scale};
}

Vec2 Letterbox::WindowPointToScreen(Vec2 point, Vec2 windowPoints, Vec2 outputPixels) const {
    float kx = windowPoints.x > 0 ? outputPixels.x / windowPoints.x : 1.f;
    float ky = windowPoints.y > 0 ? outputPixels.y / windowPoints.y : 1.f;
    return WindowToScreen({point.x * kx, point.y * ky});
}

bool Letterbox::Inside(Vec2 window) const {
    Vec2 s = WindowToScreen(window);
    return s.x >= 0 && s.y >= 0 && s.x < float(logicalWidth) && s.y < float(logicalHeight);
}

PixelRect PixelRect::Viewport(const Letterbox& box) {
    return {int(std::lround(box.offset.x)), int(std::lround(box.offset.y)),
            int(std::lround(float(box.logicalWidth) * box.scale)),
            int(std::lround(float(box.logicalHeight) * box.scale))};
}

}  // namespace eng
