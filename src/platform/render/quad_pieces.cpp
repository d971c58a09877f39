/*
 * Cuts a quad into rectangles paired with texture rectangles, then trims them. SlicePieces builds
 * the list, Crop replaces it by the part inside a box, and CropToFill turns a fill amount into one
 * Crop call. Positions run up from the quad's centre while v runs down, so a piece's lower edge
 * goes with its larger v throughout.
 */
#include "platform/render/quad_pieces.h"

#include <algorithm>
#include <utility>

namespace eng {

std::vector<Piece> SlicePieces(float w, float h, float tw, float th, const std::array<int, 4>& border,
                               float borderScale) {
    float l = float(border[0]), b = float(border[1]), r = float(border[2]), t = float(border[3]);
    float dl = l * borderScale, db = b * borderScale, dr = r * borderScale, dt = t * borderScale;
    // Borders of 30 and 30 on a quad 40 wide are scaled by 2/3 to 20 and 20, which leaves the
    // middle column no width. The texture borders l and r stay as they are, so the corners are
    // squeezed, not cut.
    if (dl + dr > w && dl + dr > 0) {
        float k = w / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (db + dt > h && db + dt > 0) {
        float k = h / (db + dt);
        db *= k;
        dt *= k;
    }
    float xs[4] = {-w / 2, -w / 2 + dl, w / 2 - dr, w / 2};
    float ys[4] = {-h / 2, -h / 2 + db, h / 2 - dt, h / 2};
    float us[4] = {0, l, tw - r, tw};
    float vs[4] = {th, th - b, t, 0};  // texture rows run downwards
    std::vector<Piece> out;
    // Pieces without extent on the quad or in the texture are left out, which also keeps Crop's
    // divisions away from zero.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j] && us[i + 1] > us[i] && vs[j] > vs[j + 1])
                out.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]});
    return out;
}

void Crop(std::vector<Piece>& pieces, float x0, float y0, float x1, float y1) {
    std::vector<Piece> out;
    for (const Piece& p : pieces) {
        float nx0 = std::max(p.x0, x0), nx1 = std::min(p.x1, x1);
        float ny0 = std::max(p.y0, y0), ny1 = std::min(p.y1, y1);
        if (nx1 <= nx0 || ny1 <= ny0) continue;
        // Linear in x: a piece from x 0 to 10 showing u 0 to 20, cut at x 4, starts at u 8.
        auto u = [&](float x) { return p.u0 + (x - p.x0) * (p.u1 - p.u0) / (p.x1 - p.x0); };
        // Texture rows run downwards: the piece's bottom edge is at v1.
        auto v = [&](float y) { return p.v1 - (y - p.y0) * (p.v1 - p.v0) / (p.y1 - p.y0); };
        out.push_back({nx0, ny0, nx1, ny1, u(nx0), v(ny1), u(nx1), v(ny0)});
    }
    pieces = std::move(out);
}

// Expects f in 0..1. Origin 1 keeps the right or top end: w 100 and f 0.25 keep x 25 to 50.
void CropToFill(std::vector<Piece>& pieces, float w, float h, FillMethod method, FillOrigin origin, float f) {
    if (method == FillMethod::Horizontal) {
        if (origin == 1)
            Crop(pieces, w / 2 - w * f, -h / 2, w / 2, h / 2);
        else
            Crop(pieces, -w / 2, -h / 2, -w / 2 + w * f, h / 2);
    } else {
        if (origin == 1)
            Crop(pieces, -w / 2, h / 2 - h * f, w / 2, h / 2);
        else
            Crop(pieces, -w / 2, -h / 2, w / 2, -h / 2 + h * f);
    }
}

}  // namespace eng
