/*
 * Turns anchors, pivot, size and anchored position into a rectangle and a Transform position.
 * Rectangles are derived from the parent's, up to a canvas root, a plain object or the screen;
 * Place then writes the pivot's position to the Transform. Place also records that position in
 * placedAt_, which is how Moved later tells a move made by other code from the layout's own.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/input.h"

namespace eng::ui {
namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Rect ScreenRect() {
    return {0, 0, float(Screen::width()), float(Screen::height())};
}
Rect BoundsOf(const std::array<Vec2, 4>& p) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The walk goes on past the first canvas, so with nested canvases the topmost one wins.
Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

bool IsCanvasRoot(const GameObject& object) {
    if (object.GetComponent<Canvas>() == nullptr) return false;
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>() != nullptr) return false;
    return true;
}

// Both the size and the inset are in reference pixels: a 1920 x 1080 screen at scale 2 with a
// bottom inset of 40 gives {-480, -230, 960, 500}. The origin stays at the screen's centre, and
// the clamp keeps the height from going negative.
Rect CanvasLocalRect(const Canvas& canvas) {
    float s = canvas.scaleFactor();
    Vec2 size = ScreenRect().size() / (s > 0 ? s : 1);
    Rect full = Rect::FromCenter({}, size);
    float inset = std::clamp(canvas.safeAreaBottom, 0.0f, size.y);
    return {full.x, full.y + inset, full.width, full.height - inset};
}

void DriveCanvas(Canvas& canvas) {
    Transform& t = canvas.transform();
    float s = canvas.scaleFactor();
    Vec2 c = ScreenRect().center();
    if (t.parent() == nullptr) {
        // Every layout pass comes here: a canvas already in place is left unmarked.
        Vec3 scale{s, s, 1}, at{c.x, c.y, 0};
        if (!SameBits(t.localRotation(), Quat::identity())) t.SetLocalRotation(Quat::identity());
        if (!SameBits(t.localScale(), scale)) t.SetLocalScale(scale);
        if (!SameBits(t.localPosition(), at)) t.SetLocalPosition(at);
        return;
    }
    // Under a parent the canvas must still match the screen, so the parent's scale is divided out:
    // scale 2 under a parent of 0.5 needs a local 4. A parent scale of 0 leaves the value
    // undivided.
    t.SetRotation(Quat::identity());
    Vec3 parentScale = t.parent()->lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    t.SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), 1});
    t.SetPosition({c.x, c.y, 0});
}

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.gameObject() ? other.anchoredPosition() : other.anchoredPosition_) {
    // The copy counts as placed where the original's transform was: code that moves the copy before it
    // is first laid out (Instantiate at a position) wins over the copied anchored position.
    if (other.gameObject() != nullptr) {
        *placed_ = true;
        *placedAt_ = other.transform().localPosition().xy();
    }
}

// Looks at the immediate parent only; a plain object in between gives null.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    Transform* p = transform().parent();
    return p == nullptr ? ScreenRect() : LocalRectOf(*p->gameObject());
}

// The canvas root is tested first because its rectangle comes from the screen, even if it has a
// RectTransform too. For a control, rect() asks its own parent in turn, so each call may climb
// several levels.
Rect LocalRectOf(const GameObject& parent) {
    if (IsCanvasRoot(parent)) return CanvasLocalRect(*parent.GetComponent<Canvas>());
    if (auto* rt = parent.GetComponent<RectTransform>()) return rt->rect();
    // A plain object between the canvas and this control: the screen as that object sees it.
    const Transform* p = &parent.transform();
    Rect s = ScreenRect();
    std::array<Vec2, 4> corners;
    Vec2 pts[4] = {s.min(), {s.x, s.y + s.height}, s.max(), {s.x + s.width, s.y}};
    for (int i = 0; i < 4; ++i)
        corners[std::size_t(i)] = p->InverseTransformPoint(Vec3(pts[i])).xy();
    return BoundsOf(corners);
}

Rect RectTransform::rect() const {
    if (IsCanvasRoot(*gameObject())) return CanvasLocalRect(*GetComponent<Canvas>());
    return RectWithin(ParentLocalRect());
}

// Anchors 0 to 1 across a parent 800 wide with sizeDelta -20 give a width of 780; a centred pivot
// then puts the left edge at -390.
Rect RectTransform::RectWithin(Rect parent) const {
    Vec2 span = Mul(anchorMax_ - anchorMin_, parent.size());
    Vec2 size = span + sizeDelta_;
    Vec2 min = Mul(pivot_, size) * -1.f;
    return {min.x, min.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(Rect parent) const {
    Vec2 lo = parent.min() + Mul(anchorMin_, parent.size());
    Vec2 hi = parent.min() + Mul(anchorMax_, parent.size());
    return Lerp(lo, hi, pivot_);
}

// False until the first placement, so the stored anchored position counts at first. Only x and y
// are compared; a change of z, rotation or scale is no move.
bool RectTransform::Moved() const {
    return *placed_ && !(transform().localPosition().xy() == *placedAt_);
}

Vec2 RectTransform::anchoredPosition() const {
    if (Moved()) return transform().localPosition().xy() - AnchorReference();
    return anchoredPosition_;
}

// Wins over a Transform move not yet taken up, as Place overwrites both the position and the
// record of it.
void RectTransform::SetAnchoredPosition(Vec2 position) {
    Place(position, ParentLocalRect());
}

void RectTransform::Place(Vec2 position, Rect parent) {
    if (!SameBits(anchoredPosition_, position)) {
        anchoredPosition_ = position;
        transform().MarkForLayout();
    }
    // The local z is kept, since layout decides only x and y.
    Vec3 local = transform().localPosition();
    Vec2 want = AnchorReference(parent) + position;
    // Setting the same pose would only tell everyone watching the transform that it moved.
    if (Vec3 placed{want.x, want.y, local.z}; !SameBits(placed, local)) transform().SetLocalPosition(placed);
    *placed_ = true;
    *placedAt_ = want;
}

bool RectTransform::TakeRectChange(Rect own) {
    if (*handedRect_ && SameBits(**handedRect_, own)) return false;
    *handedRect_ = own;
    return true;
}

void RectTransform::Awake() {
    // The canvas comes first because a plain parent's rectangle is computed through the transforms
    // above it.
    if (Canvas* canvas = RootCanvasOf(*gameObject())) DriveCanvas(*canvas);
    Apply();
}

void RectTransform::Apply() {
    if (IsCanvasRoot(*gameObject())) return;  // the canvas drives its own transform
    ApplyWithin(ParentLocalRect());
}

void RectTransform::ApplyWithin(Rect parent) {
    // The offset is taken against the parent's present rectangle, so the control stays where it
    // was moved even if the parent was resized meanwhile. It is stored directly, so Place sees no
    // new value and does not mark the transform for layout.
    if (Moved()) anchoredPosition_ = transform().localPosition().xy() - AnchorReference(parent);
    Place(anchoredPosition_, parent);
}

// The inverse of RectWithin: a width of 200 with anchors 0 to 1 in a parent 800 wide needs
// sizeDelta.x = -600.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = ParentLocalRect();
    Vec2 sized = sizeDelta_;
    if (axis == Axis::Horizontal)
        sized.x = size - (anchorMax_.x - anchorMin_.x) * parent.width;
    else
        sized.y = size - (anchorMax_.y - anchorMin_.y) * parent.height;
    SetSizeDelta(sized);
}

void RectTransform::SetPointAnchor(Vec2 anchor, Vec2 anchoredPos, Vec2 size) {
    SetAnchors(anchor, anchor);
    SetPivot(anchor);
    SetSizeDelta(size);
    // Must come last: the position is resolved with the anchors and pivot set above.
    SetAnchoredPosition(anchoredPos);
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint(Vec3(r.min())).xy(), t.TransformPoint(Vec3(Vec2{r.x, r.y + r.height})).xy(),
            t.TransformPoint(Vec3(r.max())).xy(), t.TransformPoint(Vec3(Vec2{r.x + r.width, r.y})).xy()};
}

Rect RectTransform::screenRect() const {
    return BoundsOf(GetWorldCorners());
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return transform().InverseTransformPoint(Vec3(screen)).xy();
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec3 s = transform().lossyScale();
    // A zero scale flattens the control and cannot be inverted, so nothing hits it. Otherwise the
    // test runs in local space, which follows a rotated control's real shape where screenRect
    // would give its larger bounds.
    if (s.x == 0 || s.y == 0) return false;
    return rect().Contains(ScreenToLocal(screen));
}

}  // namespace eng::ui
