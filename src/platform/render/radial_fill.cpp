/*
 * Walks the edge of the unit square from a start angle through the swept angle, adding each corner
 * passed, so that the fan's straight edges follow the square.
 */
#include "platform/render/radial_fill.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<Vec2> RadialRim(FillOrigin origin, float amount, bool clockwise) {
    float start = origin == 1 ? 0.f : origin == 2 ? 90.f : origin == 3 ? 180.f : 270.f;
    float sweep = 360.f * mathf::Clamp01(amount) * (clockwise ? -1.f : 1.f);
    auto boundary = [](float deg) {
        float a = deg * mathf::Deg2Rad;
        float dx = std::cos(a), dy = std::sin(a);
        // Stretches the direction until its larger component is 0.5, which lands on the edge: 0
        // degrees gives (1, 0.5).
        float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
        return Vec2{0.5f + dx * t, 0.5f + dy * t};
    };
    std::vector<Vec2> rim{boundary(start)};
    float corners[4] = {45, 135, 225, 315};
    // Walk the corners in sweep order.
    std::vector<float> inside;
    for (float corner : corners) {
        // The angle from start to corner in the sweep's direction. From 270, the corner at 45 is
        // 135 away, or 225 clockwise.
        float rel = std::fmod(corner - start + 720.f, 360.f);
        if (sweep < 0) rel = std::fmod(360.f - rel, 360.f);
        if (rel > 0 && rel < std::abs(sweep)) inside.push_back(rel);
    }
    std::sort(inside.begin(), inside.end());
    for (float rel : inside)
        rim.push_back(boundary(start + (sweep < 0 ? -rel : rel)));
    rim.push_back(boundary(start + sweep));
    return rim;
}

}  // namespace eng
