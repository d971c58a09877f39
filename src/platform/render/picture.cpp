/*
 * Turns a JSON picture description into RGBA pixels by reducing each shape to a signed distance
 * function and turning distance into pixel coverage. Both public functions run ReadPicture, which
 * settles name, size, scale and border, then hands the layers in list order to PaintLayer. There
 * the shape becomes a Distance closure and the colour a Paint, and each pixel is blended over what
 * earlier layers left, so layer order matters. A Reader carries the file name and JSON path along,
 * so that a bad value throws ContentError with its place. Geometry has y pointing up while image
 * rows run from the top; PaintLayer converts between the two.
 */
#include "platform/render/picture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/content_error.h"
#include "platform/render/draw_list.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
// Checked before the pixel buffer is allocated, which bounds a picture to 2048 × 2048 × 4 =
// 16,777,216 bytes.
constexpr int kMaxSide = 2048;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distances in pixels: negative inside.
float BoxDistance(Vec2 p, Vec2 center, Vec2 half, float radius) {
    // A corner arc cannot be larger than half the shorter side: radius 18 on a box with halves 10
    // and 50 becomes 10, giving rounded ends.
    radius = std::min({radius, half.x, half.y});
    // abs() folds the four corners into one, and q is measured from that corner's arc centre. With
    // half 50 and radius 10, a point 50 to the right of the centre gives q = (10, -40) and
    // distance 10 + 0 - 10 = 0; the centre gives 0 - 40 - 10 = -50.
    Vec2 q{std::abs(p.x - center.x) - half.x + radius, std::abs(p.y - center.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Projects p onto the line through a and b and clamps to the ends. The tiny floor on the squared
// length avoids 0 / 0 when a equals b, and the result is then the distance to that point.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float h = mathf::Clamp01(Vec2::Dot(pa, ba) / std::max(Vec2::Dot(ba, ba), 1e-12f));
    return Length(pa - ba * h);
}

// Keeps the smallest squared distance to an edge, so one square root is enough, and flips the sign
// at each edge crossed by a ray from p. An odd number of crossings means inside, so neither
// winding order matters nor must the outline be convex. The list must not be empty, since v[0] is
// read at once.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * mathf::Clamp01(Vec2::Dot(w, e) / std::max(Vec2::Dot(e, e), 1e-12f));
        d = std::min(d, Vec2::Dot(b, b));
        // The pair >= and < is half-open, so a vertex exactly at p's height counts for one of two
        // edges that pass through it, not for both.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Typed access to the fields of a JSON object. An absent key gives the fallback, but a present
// value of the wrong type, null included, is an error.
class Reader {
  public:
    Reader(const std::string& file, std::string where) : file_(file), where_(std::move(where)) {}
    // An empty key blames the object itself. Because this never returns, callers can use it as the
    // last statement of a function that has a result.
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
        throw ContentError(file_, key.empty() ? where_ : where_ + "/" + key, message);
    }
    Reader Child(const std::string& key) const { return Reader(file_, where_ + "/" + key); }

    // The key is also the last part of the error path, so a bad "inset" in layer 0 of Brick is
    // reported at /sprites/Brick/layers/0/inset.
    float Number(const Json& j, const char* key, float fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) Fail(key, "expected a number");
        return it->get<float>();
    }
    bool Bool(const Json& j, const char* key, bool fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) Fail(key, "expected true or false");
        return it->get<bool>();
    }
    std::string String(const Json& j, const char* key, const std::string& fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_string()) Fail(key, "expected a string");
        return it->get<std::string>();
    }
    // Has no fallback: callers must test that the key exists, or at() throws the JSON library's
    // own exception instead of a ContentError.
    std::vector<float> Numbers(const Json& j, const char* key, std::size_t count) const {
        const Json& a = j.at(key);
        if (!a.is_array() || a.size() != count)
            Fail(key, "expected an array of " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (const Json& v : a) {
            if (!v.is_number()) Fail(key, "expected numbers");
            out.push_back(v.get<float>());
        }
        return out;
    }
    // Takes the value itself, not its parent; the key serves only the message. A three-number
    // array keeps the preset alpha, so [1, 0.5, 0] is opaque. Numbers outside 0..1 are accepted
    // here and clamped when Blend writes the pixel.
    Color ColorValue(const Json& j, const std::string& key) const {
        if (j.is_string()) {
            auto parsed = Color::FromHex(j.get_ref<const std::string&>());
            if (!parsed) Fail(key, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            return *parsed;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float f[4]{1, 1, 1, 1};
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) Fail(key, "expected numbers");
                f[i] = j[i].get<float>();
            }
            return {f[0], f[1], f[2], f[3]};
        }
        Fail(key, "expected a colour");
    }

  private:
    // Borrowed, so the file name string must outlive this Reader and its children.
    const std::string& file_;
    std::string where_;
};

using Distance = std::function<float(Vec2)>;

// Colour as a function of position. The gradient spans the layer's own area after the inset, not
// the whole picture; a solid paint uses only `from`.
struct Paint {
    enum class Kind { Solid, Vertical, Horizontal, Radial } kind = Kind::Solid;
    Color from = Color::white(), to = Color::white();
    Rect area;
    Color At(Vec2 p) const {
        float t = 0;
        switch (kind) {
            case Kind::Solid:
                return from;
            case Kind::Vertical:
                // With y up, `from` is at the bottom: for an area starting at 10 with height 80,
                // p.y = 30 gives t = 20 / 80 = 0.25.
                t = (p.y - area.y) / std::max(area.height, 1e-6f);
                break;
            case Kind::Horizontal:
                t = (p.x - area.x) / std::max(area.width, 1e-6f);
                break;
            case Kind::Radial: {
                Vec2 c = area.center();
                // Half the shorter side, so `to` is reached on the largest circle that fits and
                // the clamp below holds it from there to the corners.
                float r = std::max(std::min(area.width, area.height) / 2, 1e-6f);
                t = Length(p - c) / r;
                break;
            }
        }
        t = mathf::Clamp01(t);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

// A gradient wins over "color" when both are given, and the colour is then not read at all. With
// neither, the layer is solid white.
Paint ReadPaint(const Json& layer, const Reader& r, Rect area) {
    Paint paint;
    paint.area = area;
    if (auto g = layer.find("gradient"); g != layer.end()) {
        Reader gr = r.Child("gradient");
        if (!g->is_object() || !g->contains("from") || !g->contains("to"))
            r.Fail("gradient", "expected {\"from\": colour, \"to\": colour}");
        paint.from = gr.ColorValue(g->at("from"), "from");
        paint.to = gr.ColorValue(g->at("to"), "to");
        std::string dir = gr.String(*g, "direction", "vertical");
        if (dir == "vertical")
            paint.kind = Paint::Kind::Vertical;
        else if (dir == "horizontal")
            paint.kind = Paint::Kind::Horizontal;
        else if (dir == "radial")
            paint.kind = Paint::Kind::Radial;
        else
            gr.Fail("direction", "expected vertical, horizontal or radial");
    } else if (auto c = layer.find("color"); c != layer.end()) {
        paint.from = r.ColorValue(*c, "color");
    }
    return paint;
}

// A pentomino (or any polyomino) from a text mask: the exact distance to the outline of the union of cells,
// with the piece's outer corners rounded.
Distance MaskDistance(const std::vector<std::string>& rows, Rect area, float gap, float radius) {
    // Cells are stretched to fill the area, so they need not be square. Rows may differ in length;
    // missing characters count as empty. At least one column is needed for the division, which
    // ReadShape ensures by refusing a mask with no cell.
    int nrows = int(rows.size());
    int ncols = 0;
    for (const auto& row : rows)
        ncols = std::max(ncols, int(row.size()));
    float cw = area.width / float(ncols), ch = area.height / float(nrows);
    // Captures the rows by value because the returned closure outlives this call. Anything off the
    // grid is empty, which makes the outer sides of border cells boundary edges. For rows "XX.",
    // ".XX", ".X.", filled(0, 2) reads the first row and is true, while filled(0, 0) reads the
    // last and is false.
    auto filled = [rows, nrows](int col, int row) {
        if (row < 0 || row >= nrows || col < 0) return false;
        const std::string& s = rows[std::size_t(nrows - 1 - row)];  // row 0 is the bottom
        return std::size_t(col) < s.size() && s[std::size_t(col)] != '.' && s[std::size_t(col)] != ' ';
    };
    struct Cell {
        Vec2 center;
        int col, row;
    };
    std::vector<Cell> cells;
    for (int row = 0; row < nrows; ++row)
        for (int col = 0; col < ncols; ++col)
            if (filled(col, row))
                cells.push_back(
                    {{area.x + (float(col) + 0.5f) * cw, area.y + (float(row) + 0.5f) * ch}, col, row});

    // With a gap each cell is a box of its own, trimmed by half the gap on every side: 32-pixel
    // cells with gap 4 become 28 wide, 4 apart, and the piece's outer edge also moves in by 2.
    if (gap > 0) {
        Vec2 half{cw / 2 - gap / 2, ch / 2 - gap / 2};
        return [cells, half, radius](Vec2 p) {
            float d = 1e9f;
            for (const Cell& c : cells)
                d = std::min(d, BoxDistance(p, c.center, half, radius));
            return d;
        };
    }

    // Boundary edges lie between a filled cell and an empty one.
    std::vector<std::pair<Vec2, Vec2>> edges;
    struct Corner {
        Vec2 inner;  // centre of the rounding arc
        Vec2 sign;   // which quadrant of the arc centre is the corner
    };
    std::vector<Corner> corners;
    for (const Cell& c : cells) {
        float x0 = c.center.x - cw / 2, x1 = c.center.x + cw / 2, y0 = c.center.y - ch / 2,
              y1 = c.center.y + ch / 2;
        bool left = filled(c.col - 1, c.row), right = filled(c.col + 1, c.row);
        bool down = filled(c.col, c.row - 1), up = filled(c.col, c.row + 1);
        // Sides shared by two filled cells are left out. Otherwise the distance would fall to 0
        // along them and a half-covered seam would show inside the piece.
        if (!left) edges.push_back({{x0, y0}, {x0, y1}});
        if (!right) edges.push_back({{x1, y0}, {x1, y1}});
        if (!down) edges.push_back({{x0, y0}, {x1, y0}});
        if (!up) edges.push_back({{x0, y1}, {x1, y1}});
        // Limited to half a cell so that two arcs on the same cell cannot overlap.
        float r = std::min({radius, cw / 2, ch / 2});
        if (r > 0) {
            if (!left && !down) corners.push_back({{x0 + r, y0 + r}, {-1, -1}});
            if (!right && !down) corners.push_back({{x1 - r, y0 + r}, {1, -1}});
            if (!left && !up) corners.push_back({{x0 + r, y1 - r}, {-1, 1}});
            if (!right && !up) corners.push_back({{x1 - r, y1 - r}, {1, 1}});
        }
    }
    float r = std::min({radius, cw / 2, ch / 2});
    return [edges, corners, r, cw, ch, area, filled](Vec2 p) {
        float d = 1e9f;
        for (const auto& [a, b] : edges)
            d = std::min(d, SegmentDistance(p, a, b));
        // floor, not a plain cast: a point half a pixel left of the area must give column -1,
        // whereas truncation would give 0 and could take it for a filled cell.
        int col = int(std::floor((p.x - area.x) / cw)), row = int(std::floor((p.y - area.y) / ch));
        float sd = filled(col, row) ? -d : d;
        for (const Corner& c : corners) {
            Vec2 rel = p - c.inner;
            if (rel.x * c.sign.x > 0 && rel.y * c.sign.y > 0) return Length(rel) - r;
        }
        return sd;
    };
}

// Maps 0..1 coordinates into the area: (0.5, 0.25) in an area at (10, 20) sized 100 × 40 becomes
// (60, 30). Values outside 0..1 are not refused and land outside the area.
std::vector<Vec2> InRect(const std::vector<Vec2>& unit, Rect area) {
    std::vector<Vec2> out;
    for (Vec2 u : unit)
        out.push_back({area.x + u.x * area.width, area.y + u.y * area.height});
    return out;
}

// Checks the chosen shape's parameters and returns a closure that holds copies of all it needs,
// since the locals here are gone when PaintLayer calls it. A radius of -1 stands for "not given",
// and each shape that uses one picks its own default.
Distance ReadShape(const Json& layer, const Reader& r, Rect area) {
    std::string shape = r.String(layer, "shape", "");
    float radius = r.Number(layer, "radius", -1);
    Vec2 c = area.center();
    Vec2 half{area.width / 2, area.height / 2};
    if (shape == "rect") return [c, half](Vec2 p) { return BoxDistance(p, c, half, 0); };
    if (shape == "roundedRect") {
        // A quarter of half the shorter side: a 100 × 60 area gets 30 * 0.25 = 7.5.
        float rr = radius < 0 ? std::min(half.x, half.y) * 0.25f : radius;
        return [c, half, rr](Vec2 p) { return BoxDistance(p, c, half, rr); };
    }
    if (shape == "circle") {
        // An explicit radius may reach beyond the layer's area, because the area positions a shape
        // but does not clip it.
        float rr = radius < 0 ? std::min(half.x, half.y) : radius;
        return [c, rr](Vec2 p) { return Length(p - c) - rr; };
    }
    if (shape == "ellipse") {
        float k = std::min(half.x, half.y);
        return [c, half, k](Vec2 p) {
            // Measures in a space where the ellipse is a unit circle, then scales back by the
            // shorter half-axis. The zero line is exact, but other distances are approximate: with
            // halves 40 and 20, a point 50 to the right gives (1.25 - 1) * 20 = 5, though it is 10
            // away.
            Vec2 q{(p.x - c.x) / half.x, (p.y - c.y) / half.y};
            return (Length(q) - 1) * k;
        };
    }
    if (shape == "polygon") {
        auto it = layer.find("points");
        if (it == layer.end() || !it->is_array() || it->size() < 3)
            r.Fail("points", "expected at least three [x, y] points");
        std::vector<Vec2> unit;
        for (const Json& pt : *it) {
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
                r.Fail("points", "expected [x, y] points");
            unit.push_back({pt[0].get<float>(), pt[1].get<float>()});
        }
        auto poly = InRect(unit, area);
        return [poly](Vec2 p) { return PolygonDistance(p, poly); };
    }
    if (shape == "star") {
        // A fractional count is truncated, so 5.9 makes five spikes.
        int spikes = int(r.Number(layer, "spikes", 5));
        float inner = r.Number(layer, "innerRatio", 0.45f);
        if (spikes < 3 || spikes > 64) r.Fail("spikes", "expected 3 to 64 spikes");
        std::vector<Vec2> poly;
        float rr = std::min(half.x, half.y);
        for (int i = 0; i < spikes * 2; ++i) {
            // Starts at 90 degrees so that a spike points up, then alternates outer and inner
            // vertices. Five spikes give ten vertices 36 degrees apart.
            float a = kPi / 2 + float(i) * kPi / float(spikes);
            float k = i % 2 == 0 ? rr : rr * inner;
            poly.push_back({c.x + k * std::cos(a), c.y + k * std::sin(a)});
        }
        return [poly](Vec2 p) { return PolygonDistance(p, poly); };
    }
    if (shape == "heart") {
        // A square standing on a corner with two circles on its upper sides.
        float s = std::min(area.width / 1.7071068f, area.height / 1.5606602f);
        // Half the square's diagonal. The circles have diameter s and sit on the middles of the
        // upper sides, 0.354s out from the centre line, so the heart is 2 * (0.354 + 0.5) = 1.707s
        // wide and 0.707 + 0.854 = 1.561s high, the two divisors above.
        float h = s * 0.70710678f;
        // The heart reaches 0.854s above the square's centre but only 0.707s below it; moving down
        // by half the difference, 0.073s, centres it in the area.
        Vec2 sq{c.x, c.y - 0.0732233f * s};
        std::vector<Vec2> diamond{{sq.x, sq.y - h}, {sq.x + h, sq.y}, {sq.x, sq.y + h}, {sq.x - h, sq.y}};
        Vec2 lc{sq.x - h / 2, sq.y + h / 2}, rc{sq.x + h / 2, sq.y + h / 2};
        float cr = s / 2;
        return [diamond, lc, rc, cr](Vec2 p) {
            // The minimum of signed distances is a union: a point is inside when it is inside at
            // least one part.
            return std::min({PolygonDistance(p, diamond), Length(p - lc) - cr, Length(p - rc) - cr});
        };
    }
    if (shape == "arrow") {
        std::string dir = r.String(layer, "direction", "right");
        std::vector<Vec2> unit{{0, 0.34f},     {0.52f, 0.34f}, {0.52f, 0.05f}, {1, 0.5f},
                               {0.52f, 0.95f}, {0.52f, 0.66f}, {0, 0.66f}};
        // The points describe an arrow to the right, with its tip at (1, 0.5). Left mirrors the
        // tip to (0, 0.5), up swaps the axes to (0.5, 1), and down gives (0.5, 0). An unknown
        // direction fails on the first point.
        for (Vec2& u : unit) {
            if (dir == "left")
                u = {1 - u.x, u.y};
            else if (dir == "up")
                u = {u.y, u.x};
            else if (dir == "down")
                u = {u.y, 1 - u.x};
            else if (dir != "right")
                r.Fail("direction", "expected right, left, up or down");
        }
        if (dir == "left") std::reverse(unit.begin(), unit.end());
        auto poly = InRect(unit, area);
        return [poly](Vec2 p) { return PolygonDistance(p, poly); };
    }
    if (shape == "cross") {
        float t = r.Number(layer, "thickness", 0.3f);
        // Each bar is 2 * rr long and 2 * rr * t wide: a 100-pixel square with thickness 0.3 gets
        // bars of 100 × 30.
        float rr = std::min(half.x, half.y);
        float arm = rr, w = rr * t;
        float rad = radius < 0 ? 0 : radius;
        // Two bars at ±45°: distances in the rotated frame.
        return [c, arm, w, rad](Vec2 p) {
            // The point is turned instead of the bars, so plain axis-aligned boxes can be used: an
            // offset of (10, 10) becomes (14.14, 0), on the long axis of the first bar.
            Vec2 q = p - c;
            Vec2 a{(q.x + q.y) * 0.70710678f, (q.y - q.x) * 0.70710678f};
            return std::min(BoxDistance(a, {}, {arm, w}, rad), BoxDistance(a, {}, {w, arm}, rad));
        };
    }
    if (shape == "pentomino") {
        auto it = layer.find("mask");
        if (it == layer.end() || !it->is_array() || it->empty()) r.Fail("mask", "expected rows of text");
        std::vector<std::string> rows;
        int count = 0;
        for (const Json& row : *it) {
            if (!row.is_string()) r.Fail("mask", "expected rows of text");
            rows.push_back(row.get<std::string>());
            // Must agree with MaskDistance on what is empty: a dot or a space, with every other
            // character a cell.
            for (char ch : rows.back())
                if (ch != '.' && ch != ' ') ++count;
        }
        if (count == 0) r.Fail("mask", "the mask has no cell");
        return MaskDistance(rows, area, r.Number(layer, "gap", 0), std::max(radius, 0.f));
    }
    if (shape.empty()) r.Fail("shape", "missing shape");
    r.Fail("shape", "unknown shape '" + shape + "'");
}

// Lays a colour over a pixel whose RGB is not multiplied by alpha, hence the division by the
// resulting alpha. Half-covered opaque white over opaque black gives a = 0.5, oa = 1 and 127.5,
// rounded to 128. Over an empty pixel the source colour is kept unmixed, so soft edges do not
// darken.
void Blend(std::uint8_t* px, Color c, float coverage) {
    float a = mathf::Clamp01(c.a * coverage);
    // Nothing to add; this also keeps oa above zero for the division below.
    if (a <= 0) return;
    float da = float(px[3]) / 255.f;
    float oa = a + da * (1 - a);
    auto mix = [&](float src, std::uint8_t dst) {
        float d = float(dst) / 255.f;
        return (src * a + d * da * (1 - a)) / oa;
    };
    float rgb[3] = {mix(c.r, px[0]), mix(c.g, px[1]), mix(c.b, px[2])};
    for (int i = 0; i < 3; ++i)
        px[i] = std::uint8_t(std::lround(mathf::Clamp01(rgb[i]) * 255.f));
    px[3] = std::uint8_t(std::lround(oa * 255.f));
}

// Coverage of a pixel by the inside of a distance field, antialiased over one pixel.
float Coverage(float d) {
    // A pixel centre exactly on the edge is half covered; coverage is full from d = -0.5 inwards
    // and zero from d = 0.5 outwards.
    return mathf::Clamp01(0.5f - d);
}

// One list for all shapes, so a key that the chosen shape does not use still passes. A newly
// supported key must be added here or descriptions using it are refused.
constexpr const char* kLayerKeys[] = {
    "shape",        "rect",   "inset",  "radius",     "color",     "gradient",  "fill", "erase", "outline",
    "outlineColor", "points", "spikes", "innerRatio", "direction", "thickness", "mask", "gap",   "cell"};
constexpr const char* kPictureKeys[] = {"name", "size", "pixelsPerUnit", "border", "layers"};

// A misspelt key would silently draw something else.
void CheckKeys(const Json& j, const Reader& r, bool picture, bool layer) {
    // Both flags are set for a one-shape picture, whose single object holds picture and layer keys
    // together.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        if (picture)
            for (const char* k : kPictureKeys)
                known = known || it.key() == k;
        if (layer)
            for (const char* k : kLayerKeys)
                known = known || it.key() == k;
        if (!known) r.Fail(it.key(), "unknown key '" + it.key() + "'");
    }
}

// Reads the whole layer either way, so that a bad value is found when the picture is described, not when
// it is first drawn.
void PaintLayer(Image& image, const Json& layer, const Reader& r, bool painting) {
    if (!layer.is_object()) r.Fail("", "expected a layer object");
    // Needs only the image's size, so it works equally when there are no pixels.
    Rect area{0, 0, float(image.width), float(image.height)};
    if (layer.contains("rect")) {
        auto v = r.Numbers(layer, "rect", 4);
        area = {v[0], v[1], v[2], v[3]};
    }
    float inset = r.Number(layer, "inset", 0);
    // Inset 10 turns a 100 × 60 area into 80 × 40 at (10, 10). An inset of 30 would leave no
    // height and is refused below, which matters because the shapes divide by the area's size.
    area = {area.x + inset, area.y + inset, area.width - 2 * inset, area.height - 2 * inset};
    if (area.width <= 0 || area.height <= 0) r.Fail("rect", "the layer has no area");

    Distance distance = ReadShape(layer, r, area);
    Paint paint = ReadPaint(layer, r, area);
    bool fill = r.Bool(layer, "fill", true);
    bool erase = r.Bool(layer, "erase", false);
    float outline = r.Number(layer, "outline", 0);
    if (outline < 0) r.Fail("outline", "expected a width of at least 0");
    Color outlineColor = Color::black();
    if (auto oc = layer.find("outlineColor"); oc != layer.end())
        outlineColor = r.ColorValue(*oc, "outlineColor");
    // Must follow every read, so that checking finds the same errors as painting, and precede the
    // loop, since the image has no pixels when only checking.
    if (!painting) return;

    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Samples the pixel's centre and flips y: in a picture 100 high, row 0 is at 99.5 and
            // row 99 at 0.5.
            Vec2 p{float(x) + 0.5f, float(image.height - 1 - y) + 0.5f};
            float d = distance(p);
            if (d > 1) continue;
            std::uint8_t* px = image.At(x, y);
            float outer = Coverage(d);
            if (erase) {
                // Lowers alpha only and leaves the colour bytes alone. Paint and outline settings
                // of an erasing layer are read but have no effect.
                px[3] = std::uint8_t(std::lround(float(px[3]) * (1 - outer)));
                continue;
            }
            // The inside is the shape shrunk by the outline's width. With outline 6, d = -3 gives
            // outer 1 and inner 0, all outline; d = -10 gives inner 1, all fill. Where the two
            // meet they share the coverage between them.
            float inner = outline > 0 ? Coverage(d + outline) : outer;
            if (fill) Blend(px, paint.At(p), inner);
            if (outline > 0) Blend(px, outlineColor, outer - inner);
        }
    }
}

Picture ReadPicture(const Json& description, const std::string& file, bool paint) {
    if (!description.is_object()) throw ContentError(file, "/sprites", "expected a picture object");
    Picture out;
    // The name comes first because later errors use it in their path; until it is known they can
    // point only at /sprites.
    auto nameIt = description.find("name");
    if (nameIt == description.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty())
        throw ContentError(file, "/sprites", "a picture needs a name");
    out.name = nameIt->get<std::string>();
    Reader r(file, "/sprites/" + out.name);

    const Json* layers = nullptr;
    // Declared out here because `layers` may point to it and is used until the end of the
    // function.
    Json single;
    if (auto it = description.find("layers"); it != description.end()) {
        if (!it->is_array() || it->empty()) r.Fail("layers", "expected a list of layers");
        // Only picture keys are allowed beside "layers", so a stray "color" at this level is an
        // error.
        CheckKeys(description, r, true, false);
        // Entries that are not objects are passed over here; PaintLayer rejects them.
        for (std::size_t i = 0; i < it->size(); ++i)
            if ((*it)[i].is_object())
                CheckKeys((*it)[i], r.Child("layers/" + std::to_string(i)), false, true);
        layers = &*it;
    } else if (description.contains("shape")) {
        CheckKeys(description, r, true, true);
        single = Json::array({description});
        layers = &single;
    } else {
        r.Fail("layers", "a picture needs layers or a shape");
    }

    int width = 0, height = 0;
    if (description.contains("size")) {
        auto size = r.Numbers(description, "size", 2);
        width = int(std::lround(size[0]));
        height = int(std::lround(size[1]));
    } else {
        // A piece picture may take its size from its mask.
        for (const Json& layer : *layers) {
            // The first pentomino layer with a mask decides the size. Three rows of three
            // characters at the default cell of 32 give 96 × 96.
            if (!layer.is_object() || layer.value("shape", "") != "pentomino" || !layer.contains("mask"))
                continue;
            float cell = Reader(file, "/sprites/" + out.name).Number(layer, "cell", 32);
            int cols = 0, rows = int(layer["mask"].size());
            for (const Json& row : layer["mask"])
                if (row.is_string()) cols = std::max(cols, int(row.get_ref<const std::string&>().size()));
            width = int(std::lround(float(cols) * cell));
            height = int(std::lround(float(rows) * cell));
            break;
        }
        if (width == 0) r.Fail("size", "a picture needs a size");
    }
    // Covers sizes taken from a mask as well as written ones, and must come before the buffer is
    // allocated.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        r.Fail("size", "expected a size of 1 to " + std::to_string(kMaxSide) + " pixels a side");

    out.pixelsPerUnit = r.Number(description, "pixelsPerUnit", 100);
    if (out.pixelsPerUnit <= 0) r.Fail("pixelsPerUnit", "expected a positive number");
    if (description.contains("border")) {
        auto b = r.Numbers(description, "border", 4);
        for (int i = 0; i < 4; ++i) {
            if (b[std::size_t(i)] < 0) r.Fail("border", "expected borders of at least 0");
            out.border[std::size_t(i)] = int(std::lround(b[std::size_t(i)]));
        }
        // Compared after rounding. Opposite borders may just meet: 50 + 50 fits a width of 100, 51
        // + 50 does not.
        if (out.border[0] + out.border[2] > width || out.border[1] + out.border[3] > height)
            r.Fail("border", "the borders are wider than the picture");
    }

    // Without painting, the image keeps its size and no pixels.
    out.image.width = width;
    out.image.height = height;
    // All zeros is fully transparent, the blank state the first layer is blended onto. The casts
    // make the product a size_t one.
    if (paint) out.image.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    // A one-shape picture is its own layer, and its errors point at its own keys.
    for (std::size_t i = 0; i < layers->size(); ++i)
        PaintLayer(out.image, (*layers)[i], layers == &single ? r : r.Child("layers/" + std::to_string(i)),
                   paint);
    return out;
}

}  // namespace

// Painting and checking share one reader and differ in a single flag, which keeps their rules from
// drifting apart.
Picture RasterisePicture(const Json& description, const std::string& file) {
    return ReadPicture(description, file, true);
}

Picture CheckPicture(const Json& description, const std::string& file) {
    return ReadPicture(description, file, false);
}

}  // namespace eng
