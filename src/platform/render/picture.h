// Generated pictures: a description (shapes in layers, with colours, gradients and outlines) rasterised
// with antialiasing into an Image.
//
// A description, as written in content/Sprites/*.json:
//   {"name": "Brick", "size": [100, 100], "pixelsPerUnit": 100, "border": [l, b, r, t],
//    "layers": [{"shape": "roundedRect", "radius": 18, "color": "#ffffff",
//                "outline": 6, "outlineColor": "#00000060"}, ...]}
// Layer coordinates are picture pixels with the origin at the bottom left. A layer covers "rect"
// ([x, y, w, h], default the whole picture) shrunk by "inset". Shapes:
//   rect, roundedRect ("radius"), circle (fits the rect, or "radius"), ellipse,
//   polygon ("points": [[x, y], ...] in 0..1 of the rect), star ("spikes", "innerRatio"),
//   heart, arrow ("direction": right, left, up, down), cross ("thickness" 0..1),
//   pentomino ("mask": ["XX.", ".XX", ".X."], rows from the top; "gap" between cells; "radius" rounds
//   the piece's outer corners, or each cell when there is a gap). A picture with a pentomino layer may
//   leave out "size": it is the mask's columns and rows times "cell" pixels (default 32).
// Paint: "color", or "gradient": {"from": colour, "to": colour, "direction": vertical (bottom to top),
// horizontal (left to right) or radial (centre outwards)}; "fill": false paints only the outline;
// "outline": width in pixels inside the edge, in "outlineColor"; "erase": true cuts the shape out of the
// layers below.
#pragma once

#include <array>
#include <string>

#include "platform/core/fields.h"
#include "platform/render/sprite.h"

namespace eng {

struct Picture {
    std::string name;
    Image image;
    float pixelsPerUnit = 100;
    std::array<int, 4> border{};
};

// Throws ContentError naming `file` and the place of a bad value.
Picture RasterisePicture(const Json& description, const std::string& file);
// Reads and checks a description as RasterisePicture does, with the same errors, but paints nothing: the
// image has its size and no pixels.
Picture CheckPicture(const Json& description, const std::string& file);

}  // namespace eng
