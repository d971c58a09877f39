// The outline of a radial fill: a fan from the centre of the unit square over its swept part.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace eng {

// Points on the rim of the unit square (0..1, y up) in sweep order, from the start edge to the end of the
// sweep, corners included; the fan's triangles are (centre, rim[i], rim[i + 1]).
std::vector<Vec2> RadialRim(FillOrigin origin, float amount, bool clockwise);

}  // namespace eng
