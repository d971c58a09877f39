// A quad as the rectangles that are copied for it: nine for a sliced picture, one otherwise, each cropped to
// the quad's fill and clip. Plain geometry, in the quad's own frame (pixels from its centre, y up).
#pragma once

#include <array>
#include <vector>

#include "platform/render/draw_list.h"

namespace eng {

struct Piece {
    float x0, y0, x1, y1;  // local
    float u0, v0, u1, v1;  // texture pixels, v down
};

// The nine pieces of a w × h quad showing a tw × th picture with borders (left, bottom, right, top) in
// picture pixels, drawn at borderScale output pixels per picture pixel. Borders wider than the quad shrink
// together.
std::vector<Piece> SlicePieces(float w, float h, float tw, float th, const std::array<int, 4>& border,
                               float borderScale);
// Keeps the part of each piece inside [x0, x1] × [y0, y1], cropping its texture rectangle alike.
void Crop(std::vector<Piece>& pieces, float x0, float y0, float x1, float y1);
// Crops a w × h quad's pieces to a horizontal or vertical fill of `amount` from `origin`.
void CropToFill(std::vector<Piece>& pieces, float w, float h, FillMethod method, FillOrigin origin,
                float amount);

}  // namespace eng
