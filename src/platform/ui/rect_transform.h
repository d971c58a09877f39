// Anchored rectangles of controls under a screen-space canvas.
//
// A control's rectangle is placed inside its parent's: the anchors mark fractions of the parent's
// rectangle (equal anchors a point, different ones a stretched span), sizeDelta adds to the span, and
// anchoredPosition places the pivot relative to the anchors' reference point. The object's Transform holds
// the result: its local position is the pivot in the parent's space, so a canvas's world space is logical
// screen pixels (origin bottom left). A canvas root covers the screen, in reference pixels scaled by the
// canvas's scale factor.
//
// Code may move a control through its Transform (a dragged item follows the pointer); the next layout
// pass then takes the new anchored position from it.
//
// The layout inputs are set only through the setters, which mark the transform for the layout pass (see
// Transform::MarkForLayout) when a value really changes; content and animation that write the fields by
// name mark it themselves.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"

namespace eng::ui {

enum class Axis { Horizontal, Vertical };

// Layout leaves a value alone that is already there bit for bit: writing it again would mark the transform
// changed. Bits, not ==, so that values that compare equal but differ (-0 and 0) are still written.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class RectTransform : public Component {
  public:
    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 anchor) { Set(anchorMin_, anchor); }
    void SetAnchorMax(Vec2 anchor) { Set(anchorMax_, anchor); }
    void SetAnchors(Vec2 min, Vec2 max) {
        Set(anchorMin_, min);
        Set(anchorMax_, max);
    }
    void SetPivot(Vec2 pivot) { Set(pivot_, pivot); }
    void SetSizeDelta(Vec2 size) { Set(sizeDelta_, size); }

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // The rectangle in the object's own space (before its scale and rotation); the pivot is the origin.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Keeps the anchors and sets sizeDelta so that the rectangle has that size along the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot and size in one go: a point anchor at `anchor` with the pivot there too.
    void SetPointAnchor(Vec2 anchor, Vec2 anchoredPos, Vec2 size);

    // Corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> GetWorldCorners() const;
    // The screen-pixel bounds of the corners.
    Rect screenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // A screen point in this rectangle's own space (pivot at the origin).
    Vec2 ScreenToLocal(Vec2 screen) const;
    // The nearest RectTransform above, or null under a canvas root without one.
    RectTransform* parentRect() const;

    // Places the Transform from the anchored position, or, when code moved the Transform since the last
    // placement, takes the anchored position from it. The layout pass calls it top-down every frame.
    void Apply();
    // The same for a control that is no canvas root, when the caller already has the parent's rect().
    void ApplyWithin(Rect parent);
    // rect() of a control that is no canvas root, given the parent's rect().
    Rect RectWithin(Rect parent) const;
    // Whether `own` differs from the rectangle last handed to the children; remembers it.
    bool TakeRectChange(Rect own);

    // Places the canvas above at once too, so that code placing controls by screen position before the
    // first layout pass gets the same result as after it.
    void Awake() override;

  private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{};

  public:
    static constexpr bool layoutInput = true;
    static constexpr auto fields = std::tuple{
        Field{"anchorMin", &RectTransform::anchorMin_}, Field{"anchorMax", &RectTransform::anchorMax_},
        Field{"pivot", &RectTransform::pivot_}, Field{"sizeDelta", &RectTransform::sizeDelta_},
        Field{"anchoredPosition", &RectTransform::anchoredPosition_}};

  private:
    // The anchors' reference point (the pivot's place when anchoredPosition is zero), in the parent's space.
    Vec2 AnchorReference() const { return AnchorReference(ParentLocalRect()); }
    Vec2 AnchorReference(Rect parent) const;
    void Place(Vec2 position, Rect parent);
    Rect ParentLocalRect() const;
    bool Moved() const;

    void Set(Vec2& field, Vec2 value) {
        if (SameBits(field, value)) return;
        field = value;
        if (gameObject() != nullptr) transform().MarkForLayout();
    }

    NotCopied<bool> placed_;
    NotCopied<Vec2> placedAt_;
    NotCopied<std::optional<Rect>> handedRect_;
};

// The topmost canvas at or above the object, or null when it is under none.
Canvas* RootCanvasOf(const GameObject& object);
bool IsCanvasRoot(const GameObject& object);
// A canvas root's rectangle in its own space: the screen in reference pixels, centred on the origin, less
// its bottom safe area.
Rect CanvasLocalRect(const Canvas& canvas);
// The rectangle that a control placed under `parent` is placed in, in the parent's own space: a canvas
// root's, a control's rect(), or the screen as a plain object sees it.
Rect LocalRectOf(const GameObject& parent);
// Puts a canvas root over the screen: centred, unrotated, scaled by the canvas's scale factor.
void DriveCanvas(Canvas& canvas);

}  // namespace eng::ui
