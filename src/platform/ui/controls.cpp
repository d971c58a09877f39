/*
 * Turns pointer presses, drags, wheel notches and typed text into control state, and runs the
 * controls' events when that state changes. Selectable gates a press on being interactable, and
 * the slider and text input build on its handler before adding their own work. A slider press or
 * drag becomes a 0 to 1 position on a track, then a clamped value, which Layout turns back into
 * anchors for the fill and handle. Scrolling does its arithmetic in the space of the content's
 * parent: drags set the position directly, and LateUpdate adds inertia, spring back and clamping
 * once the drag has ended.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace eng::ui {
namespace {

// An object outside a world has no room to select it in, so the world is tested before c.world()
// is used.
void SelectInRoom(Component& c) {
    if (c.gameObject()->world() == nullptr) return;
    if (auto* ui = c.world().GetSystem<UiSystem>()) ui->SetSelected(c.gameObject());
}

float Component2(Vec2 v, bool y) {
    return y ? v.y : v.x;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "aé", three bytes long, counts
// as 2.
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char b : s)
        if ((b & 0xC0) != 0x80) ++n;
    return n;
}

// Removes one whole character: the trailing continuation bytes first, then the byte that led them.
// "aé" loses two bytes and becomes "a"; an empty string stays empty.
void PopUtf8(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80)
        s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

// --- Selectable

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAbove(*gameObject()).interactable;
}

Color Selectable::tint() const {
    // The disabled colour wins over the pressed one, so a control switched off while held shows as
    // disabled at once.
    if (!IsInteractable()) return disabledColor;
    return *pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    *pressed_ = true;
    SelectInRoom(*this);
}

// Clears the flag without asking IsInteractable, so a control switched off in mid-press does not
// stay pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    *pressed_ = false;
}

// --- Button

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// Clicks come through here too, so this one test covers both the pointer and calls from code.
void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// --- Slider

float Slider::Clamped(float v) const {
    // The bounds are sorted because minValue may be above maxValue, which gives a slider whose
    // value falls as it moves along.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    // Compares against the clamped value that callers see, not the raw field. Setting the value it
    // already has, or one that clamps or rounds to it, runs no handlers.
    float before = value();
    value_ = Clamped(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as the start. With minValue 10 and maxValue
    // 0, a value of 7 gives -3 / -10 = 0.3.
    if (maxValue == minValue) return 0;
    return mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    // With a range of 10 to 20, t = 0.25 gives 12.5, which SetValue rounds to 13 when wholeNumbers
    // is set.
    SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t));
}

const RectTransform* Slider::TrackRect() const {
    if (RectTransform* h = handleRect.get())
        if (RectTransform* p = h->parentRect()) return p;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRect()) return p;
    return GetComponent<RectTransform>();
}

void Slider::UpdateFromPointer(const PointerEventData& data) {
    const RectTransform* track = TrackRect();
    if (track == nullptr) return;
    Rect r = track->rect();
    // Subtracting the grab offset makes the handle's centre, not the pointer, decide the value.
    // The offset is zero when the press landed off the handle.
    Vec2 local = track->ScreenToLocal(data.position) - *grabOffset_;
    float extent = vertical() ? r.height : r.width;
    if (extent <= 0) return;
    // Measured from the track's low edge, since its local origin need not lie there. On a track
    // from -50 to 50, a local position of 25 gives 75 / 100 = 0.75, or 0.25 when reversed.
    float t = (Component2(local, vertical()) - Component2(r.min(), vertical())) / extent;
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // The base handler does not report whether it took the press, so the test is made again here.
    if (!IsInteractable()) return;
    *grabOffset_ = {};
    const RectTransform* track = TrackRect();
    RectTransform* handle = handleRect.get();
    if (handle != nullptr && track != nullptr && handle->ContainsScreenPoint(data.position)) {
        // Keep the handle where it was grabbed rather than jumping its centre under the pointer.
        Vec2 centre =
            track->ScreenToLocal(handle->transform().TransformPoint(Vec3(handle->rect().center())).xy());
        *grabOffset_ = track->ScreenToLocal(data.position) - centre;
        // A press on the handle leaves the value alone; only a later drag changes it.
        return;
    }
    UpdateFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) UpdateFromPointer(data);
}

void Slider::Layout() {
    float t = normalizedValue();
    // Anchors run left to right and bottom to top, so a reversed slider mirrors its value before
    // placing the parts.
    if (reversed()) t = 1 - t;
    bool v = vertical();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // A reversed fill keeps its far edge at 1 and moves its low edge. At value 0.3, t is 0.7
        // and the fill covers 0.7 to 1.
        if (reversed())
            (v ? lo.y : lo.x) = t;
        else
            (v ? hi.y : hi.x) = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        // Both anchors meet at t along the slider's axis and span the whole track across it.
        Vec2 lo{0, 0}, hi{1, 1};
        (v ? lo.y : lo.x) = t;
        (v ? hi.y : hi.x) = t;
        handle->SetAnchors(lo, hi);
    }
}

// --- InputField

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() {
    *focused_ = true;
}

void InputField::DeactivateInputField() {
    // The flag is tested and cleared before the handlers run, so onEndEdit runs once per edit even
    // if a handler deactivates the field again, or a deselect follows Return.
    if (!*focused_) return;
    *focused_ = false;
    onEndEdit.Invoke(text);
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

bool InputField::Accepts(char32_t c) const {
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // A minus sign fits only as the first character; with "5" already typed it is dropped.
            return (c >= '0' && c <= '9') || (c == '-' && text.empty());
        case ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && text.empty()) ||
                   (c == '.' && text.find('.') == std::string::npos);
    }
    return false;
}

void InputField::Type(std::string_view typed) {
    if (!*focused_ || !IsInteractable()) return;
    // Kept so that onValueChanged runs at most once per call, and not at all when the text ends as
    // it began, as with "a" followed by '\b'.
    std::string before = text;
    std::size_t i = 0;
    bool ended = false;
    while (i < typed.size() && !ended) {
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        std::size_t len = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
        if (i + len > typed.size()) break;  // a cut-off sequence
        std::string_view unit = typed.substr(i, len);
        i += len;
        if (lead == '\b') {
            PopUtf8(text);
        } else if (lead == '\n' || lead == '\r') {
            ended = true;
        } else if (lead < 0x20 || lead == 0x7F) {
            continue;
        } else if ((lead & 0xC0) == 0x80) {
            continue;  // a stray continuation byte
        } else if (Accepts(lead < 0x80 ? char32_t(lead) : char32_t(0x80)) &&
                   (characterLimit <= 0 || Utf8Length(text) < std::size_t(characterLimit))) {
            text += unit;
        }
    }
    // The change is reported before the end of the edit, so onEndEdit handlers run after those of
    // onValueChanged. Whatever followed the Return in this call is dropped.
    if (text != before) onValueChanged.Invoke(text);
    if (ended) DeactivateInputField();
}

void InputField::DrawUi(DrawList& list, const DrawState& state) const {
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return;
    bool empty = text.empty();
    std::string shown = empty && !*focused_ ? placeholder : text;
    // A steady caret while focused: two blinks a second.
    if (*focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.5) shown += "|";
    if (shown.empty()) return;
    TextDraw d;
    d.text = shown;
    // Text is drawn in screen space, so the font size takes on the object's vertical scale; the
    // absolute value keeps a flipped object's size positive.
    d.fontSize = fontSize * std::abs(transform().lossyScale().y);
    Color c = (empty && !*focused_ ? placeholderColor : textColor) * state.tint;
    c.a *= state.alpha;
    d.color = c;
    d.alignment = alignment;
    d.rect = rt->screenRect();
    d.space = DrawSpace::Screen;
    d.sortingOrder = state.sortingOrder;
    Rect own = rt->screenRect();
    // Text is cut to the field's own rectangle, and further to the clip inherited from above when
    // there is one.
    d.clip = state.clip ? state.clip->Intersect(own) : own;
    list.Add(std::move(d));
}

// --- ScrollRect

const RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

namespace {
const Transform* SpaceOf(const RectTransform& content) {
    return content.transform().parent();
}
// Content without a parent is measured in the incoming coordinates unchanged.
Vec2 ToSpace(const Transform* space, Vec2 screen) {
    return space ? space->InverseTransformPoint(Vec3(screen)).xy() : screen;
}
}  // namespace

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* view = View();
    const RectTransform* c = content.get();
    // Starts inside out so that the first corner replaces both ends. Taking the extremes over the
    // corners gives an upright box even when the view is rotated relative to the content's parent.
    // Content must be set, which the callers test first.
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 corner : view->GetWorldCorners()) {
        Vec2 p = ToSpace(SpaceOf(*c), corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* c = content.get();
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 corner : c->GetWorldCorners()) {
        Vec2 p = ToSpace(SpaceOf(*c), corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view counts as view-sized, extended around its pivot.
    Bounds v = ViewBounds();
    // With the pivot's y at 1, content 40 high in a view of 100 has 60 to spare, all added below,
    // so it rests against the top of the view.
    Vec2 excess = (v.max - v.min) - (b.max - b.min);
    if (excess.x > 0) {
        b.min.x -= excess.x * c->pivot().x;
        b.max.x += excess.x * (1 - c->pivot().x);
    }
    if (excess.y > 0) {
        b.min.y -= excess.y * c->pivot().y;
        b.max.y += excess.y * (1 - c->pivot().y);
    }
    return b;
}

Vec2 ScrollRect::OutOfBounds(Vec2 delta) const {
    if (movementType == MovementType::Unrestricted || !content) return {};
    Bounds v = ViewBounds(), c = ContentBounds();
    Vec2 offset;
    auto axis = [&](float vmin, float vmax, float cmin, float cmax, float d) {
        cmin += d;
        cmax += d;
        float minOffset = vmin - cmin, maxOffset = vmax - cmax;
        // With a view of 0 to 100 and content of 0 to 300, a move of +20 opens a gap at the low
        // end and returns -20. A move of -230 puts the content's high end at 70 and returns +30.
        // The small tolerance keeps rounding noise from counting as out of bounds.
        if (minOffset < -0.001f) return minOffset;
        if (maxOffset > 0.001f) return maxOffset;
        return 0.f;
    };
    if (horizontal) offset.x = axis(v.min.x, v.max.x, c.min.x, c.max.x, delta.x);
    if (vertical) offset.y = axis(v.min.y, v.max.y, c.min.y, c.max.y, delta.y);
    return offset;
}

Vec2 ScrollRect::PointerInContentSpace(Vec2 screen) const {
    return ToSpace(SpaceOf(*content.get()), screen);
}

void ScrollRect::MoveContent(Vec2 delta) {
    if (RectTransform* c = content.get()) c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

Vec2 ScrollRect::normalizedPosition() const {
    if (!content) return {};
    Bounds v = ViewBounds(), c = ContentBounds();
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        // Content that fits has no range to divide by, so the answer is just one end or the other.
        if (csize - vsize <= 0.001f) return vmin > cmin + 0.001f ? 1.f : 0.f;
        return (vmin - cmin) / (csize - vsize);
    };
    return {axis(v.min.x, v.max.x - v.min.x, c.min.x, c.max.x - c.min.x),
            axis(v.min.y, v.max.y - v.min.y, c.min.y, c.max.y - c.min.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    if (!content) return;
    Bounds v = ViewBounds(), c = ContentBounds();
    Vec2 hidden = (c.max - c.min) - (v.max - v.min);
    Vec2 delta;
    // Places the content's low end position * hidden below the view's. With a view of 0 to 100 and
    // content of -50 to 250, 0.5 asks for a low end of -100, a move of -50.
    if (hidden.x > 0) delta.x = (v.min.x - position.x * hidden.x) - c.min.x;
    if (hidden.y > 0) delta.y = (v.min.y - position.y * hidden.y) - c.min.y;
    MoveContent(delta);
    StopMovement();
}

void ScrollRect::SnapTo(const RectTransform& target) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    // Layout runs first so that the positions read below are up to date, for example when the
    // target was only just added.
    if (gameObject()->world() != nullptr)
        if (auto* ui = world().GetSystem<UiSystem>()) ui->UpdateLayout();
    const Transform* space = SpaceOf(*c);
    Vec2 origin = transform().position().xy();
    Vec2 at = target.transform().position().xy();
    Vec2 delta = ToSpace(space, origin) - ToSpace(space, at);
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Only Clamped is corrected here; an elastic view may land past its end, and LateUpdate then
    // springs it back.
    if (movementType == MovementType::Clamped) delta += OutOfBounds(delta);
    MoveContent(delta);
    StopMovement();
}

bool ScrollRect::ScrollBy(Vec2 notches) {
    if (!content || !isActiveAndEnabled() || *dragging_) return false;
    Vec2 delta{horizontal ? -notches.x * scrollSensitivity : 0.f,
               vertical ? -notches.y * scrollSensitivity : 0.f};
    // Elastic views stop at their ends here too. With 15 units left above, one notch up asks for
    // -40, OutOfBounds answers +25, and the content moves -15.
    if (movementType != MovementType::Unrestricted) delta += OutOfBounds(delta);
    if (std::abs(delta.x) < 0.01f && std::abs(delta.y) < 0.01f) return false;
    MoveContent(delta);
    StopMovement();
    return true;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!content || !isActiveAndEnabled()) return;
    *dragging_ = true;
    *pointerStart_ = PointerInContentSpace(data.position);
    *contentStart_ = content->anchoredPosition();
    *previousPosition_ = *contentStart_;
    *velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!*dragging_ || !content) return;
    // Measured from where the drag began, in the parent's space, which stays put while the content
    // moves. Past an end, the pointer's extra travel is therefore not lost, and coming back
    // retraces it.
    Vec2 delta = PointerInContentSpace(data.position) - *pointerStart_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    Vec2 target = *contentStart_ + delta;
    Vec2 current = content->anchoredPosition();
    // OutOfBounds works from where the content is now, so it is given the move still to be made
    // rather than the target.
    Vec2 offset = OutOfBounds(target - current);
    if (movementType == MovementType::Clamped) {
        target += offset;
    } else if (movementType == MovementType::Elastic) {
        // Past an end the content follows ever more reluctantly.
        Bounds v = ViewBounds();
        Vec2 viewSize = v.max - v.min;
        auto rubber = [](float over, float size) {
            if (size <= 0) return over;
            // The result grows with the overshoot but stays below the view's size: 100 past the
            // end of a 100-unit view shows as about 35.
            return (1 - 1 / (std::abs(over) * 0.55f / size + 1)) * size * (over < 0 ? -1.f : 1.f);
        };
        if (offset.x != 0) target.x = target.x + offset.x - rubber(offset.x, viewSize.x);
        if (offset.y != 0) target.y = target.y + offset.y - rubber(offset.y, viewSize.y);
    }
    content->SetAnchoredPosition(target);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    *dragging_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    float dt = Time::unscaledDeltaTime();
    // A frame with no elapsed time would divide by zero below.
    if (dt <= 0) return;
    Vec2 position = c->anchoredPosition();
    if (*dragging_) {
        if (inertia) {
            Vec2 now = (position - *previousPosition_) / dt;
            // Blends a share of the newest speed into the running one, 20% at a 0.02 s frame, so a
            // single uneven frame does not decide the fling.
            float k = std::min(1.f, dt * 10);
            *velocity_ = *velocity_ + (now - *velocity_) * k;
        }
        *previousPosition_ = position;
        return;
    }
    Vec2 offset = OutOfBounds({});
    // A reference, so the changes below carry over to the next frame.
    Vec2& v = *velocity_;
    if (offset == Vec2{} && v == Vec2{}) return;
    Vec2 next = position;
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis ? next.y : next.x;
        float& vel = axis ? v.y : v.x;
        float off = axis ? offset.y : offset.x;
        if (movementType == MovementType::Elastic && off != 0) {
            // Closes a share of the gap each frame: 20% with dt 0.02 and elasticity 0.1. The floor
            // on elasticity avoids dividing by zero, and the cap at 1 avoids overshooting.
            p += off * std::min(1.f, dt / std::max(elasticity, 1e-3f));
            vel = 0;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
            // speed of 1000 falls to about 367 after half a second and 135 after one. Below 1 unit
            // per second it stops, so the early return above can take effect.
            vel *= std::pow(decelerationRate, dt);
            if (std::abs(vel) < 1) vel = 0;
            p += vel * dt;
        } else {
            vel = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Also pulls the content back when a change of size has left it out of bounds while at
        // rest.
        Vec2 back = OutOfBounds(next - position);
        if (back.x != 0) v.x = 0;
        if (back.y != 0) v.y = 0;
        next += back;
    }
    if (!(next == position)) c->SetAnchoredPosition(next);
}

}  // namespace eng::ui
