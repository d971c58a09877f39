// The drawing interface of every visual component: a per-frame list of quads and text runs.
//
// How a visual component submits its draw:
//  - A world-space component derives from `eng::Drawable` and overrides `Draw(DrawList&)`. The renderer
//    calls it once per drawn frame for every active and enabled drawable of the world.
//  - Anything else (the user-interface room, debug overlays) registers a draw source once:
//        auto token = world.GetSystem<eng::Renderer>()->AddDrawSource([this](eng::DrawList& list) { ... });
//        ...RemoveDrawSource(token) when it goes away.
//    Sources run after the drawables, in the order they were added.
//  - Screen-space commands (`DrawSpace::Screen`) use logical screen pixels with the origin at the bottom
//    left, as `Input::mousePosition()` does; they always draw over the world. World-space commands use world
//    units and are projected by the main camera.
//  - Order: world before screen; within a space by `sortingOrder`, then (world only) farther `depth` first,
//    then submission order. A canvas submits its controls in hierarchy order with the canvas's sorting
//    order, so later siblings draw on top.
//
// Nothing here touches SDL: components fill plain structs, the renderer turns them into pixels, and when
// frames are not drawn (headless play tests) no list is built at all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"

namespace eng {

// An axis-aligned rectangle: (x, y) is the bottom-left corner, y grows upwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect FromCenter(Vec2 center, Vec2 size) {
        return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The overlap of two rectangles; zero-sized when they do not meet.
    Rect Intersect(const Rect& o) const;
};

enum class DrawSpace { World, Screen };

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct QuadDraw {
    Sprite sprite;  // none: a solid rectangle of `color`
    Vec2 center;
    Vec2 size;                     // in the space's units (world units or screen pixels)
    float rotation = 0;            // degrees, counter-clockwise
    Color color = Color::white();  // multiplies the sprite's pixels
    float fillAmount = 1;          // 0..1; the part shown
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    bool fillClockwise = true;  // radial only
    bool flipX = false, flipY = false;
    // Nine-slice: the sprite's border pixels keep their size while the middle stretches (panels, buttons).
    // `sliceScale` is space units per sprite pixel for the border; 0 means 1/pixelsPerUnit in world space
    // and 1 on screen.
    bool sliced = false;
    float sliceScale = 0;
    DrawSpace space = DrawSpace::World;
    int sortingOrder = 0;
    float depth = 0;           // world z: farther (larger) draws first within one sorting order
    std::optional<Rect> clip;  // screen pixels; nothing outside is drawn (scroll views)
};

struct TextDraw {
    std::string text;  // UTF-8; '\n' breaks lines
    // The font's em size: screen pixels, or world units in world space.
    float fontSize = 32;
    bool bold = false;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // The text is placed inside this rectangle by `alignment`; it may overflow unless clipped. A zero-sized
    // rectangle anchors the text at a point.
    Rect rect;
    bool wrap = false;  // break lines at the rectangle's width
    DrawSpace space = DrawSpace::World;
    int sortingOrder = 0;
    float depth = 0;
    std::optional<Rect> clip;
};

class DrawList {
  public:
    enum class Kind : std::uint8_t { Quad, Text };
    struct Entry {
        Kind kind;
        std::uint32_t index;  // into quads() or texts()
    };

    void Add(const QuadDraw& quad);
    void Add(QuadDraw&& quad);
    void Add(const TextDraw& text);
    void Add(TextDraw&& text);
    void Clear();

    const std::vector<QuadDraw>& quads() const { return quads_; }
    const std::vector<TextDraw>& texts() const { return texts_; }
    std::size_t size() const { return quads_.size() + texts_.size(); }
    // Every command in drawing order (see the top of this file).
    std::vector<Entry> Sorted() const;

  private:
    std::vector<QuadDraw> quads_;
    std::vector<TextDraw> texts_;
    std::vector<Entry> submitted_;
};

using DrawSource = std::function<void(DrawList&)>;

// Content writes these enums by name ("MiddleCenter", "Radial360"); a number is read as the enum's value.
template <>
struct FieldIO<TextAlignment> {
    static void Read(const Json& j, TextAlignment& out, LoadContext& ctx);
    static Json Write(const TextAlignment& v, SaveContext&);
    static void Remap(TextAlignment&, const RemapTable&) {}
    static bool Equal(TextAlignment a, TextAlignment b) { return a == b; }
};
template <>
struct FieldIO<FillMethod> {
    static void Read(const Json& j, FillMethod& out, LoadContext& ctx);
    static Json Write(const FillMethod& v, SaveContext&);
    static void Remap(FillMethod&, const RemapTable&) {}
    static bool Equal(FillMethod a, FillMethod b) { return a == b; }
};

// A component that draws in the world. The renderer finds every active, enabled one each drawn frame.
class Drawable : public Component {
  public:
    virtual void Draw(DrawList& list) const = 0;
};

}  // namespace eng
