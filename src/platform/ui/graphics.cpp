/*
 * Turns pictures and labels into draw-list entries and works out what the canvas groups above an
 * object add up to. The caller's DrawState brings order, clip, tint and group alpha; each draw
 * folds these into its own colour and takes position and scale from the transform. Draws that
 * would show nothing add no entry.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace eng::ui {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

QuadDraw Graphic::BaseQuad(const DrawState& state) const {
    QuadDraw q;
    q.space = DrawSpace::Screen;
    q.sortingOrder = state.sortingOrder;
    q.clip = state.clip;
    Color c = color * state.tint;
    // Group alpha multiplies on top of the tint's own alpha, so a disabled tint of 0.5 inside a
    // group at 0.5 leaves a quarter of the graphic's opacity.
    c.a *= state.alpha;
    q.color = c;
    if (RectTransform* rt = rectTransform()) {
        Rect r = rt->rect();
        const Transform& t = transform();
        q.center = t.TransformPoint(Vec3(r.center())).xy();
        Vec3 s = t.lossyScale();
        // A negative scale mirrors the picture: the size stays positive and the sign goes into the
        // flip flags, since Image drops quads whose size is not above zero.
        q.size = {std::abs(r.width * s.x), std::abs(r.height * s.y)};
        q.flipX = s.x < 0;
        q.flipY = s.y < 0;
        float z = t.eulerAngles().z;
        // Brings angles above 180 to the equivalent negative turn, so 350 becomes -10.
        q.rotation = z > 180 ? z - 360 : z;
    }
    return q;
}

void Image::DrawUi(DrawList& list, const DrawState& state) const {
    QuadDraw q = BaseQuad(state);
    if (q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) return;
    q.sprite = sprite;
    q.sliced = imageType == Type::Sliced && sprite.valid();
    // Borders keep their size in reference pixels, so they grow with the canvas's scale.
    if (q.sliced) q.sliceScale = std::abs(transform().lossyScale().x);
    q.fillAmount = mathf::Clamp01(fillAmount);
    if (q.fillAmount <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            q.fillMethod = eng::FillMethod::Horizontal;
            break;
        case FillMethod::Vertical:
            q.fillMethod = eng::FillMethod::Vertical;
            break;
        case FillMethod::Radial360:
            q.fillMethod = eng::FillMethod::Radial360;
            break;
    }
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
    if (preserveAspect && sprite.valid()) {
        Vec2 px = sprite.pixelSize();
        if (px.x > 0 && px.y > 0) {
            float aspect = px.x / px.y;
            // Shrinks the side that is too long and never enlarges: a 200 by 100 sprite has aspect
            // 2, so in a 300 by 100 quad the width becomes 200. The centre is untouched, which
            // keeps the picture in the middle.
            if (q.size.x / q.size.y > aspect)
                q.size.x = q.size.y * aspect;
            else
                q.size.y = q.size.x / aspect;
        }
    }
    list.Add(std::move(q));
}

void Text::DrawUi(DrawList& list, const DrawState& state) const {
    if (text.empty()) return;
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    TextDraw d;
    d.text = text;
    // Only the vertical scale counts for the letters: size 14 under a scale of 2 draws at 28.
    d.fontSize = fontSize * std::abs(transform().lossyScale().y);
    d.bold = bold;
    Color c = color * state.tint;
    c.a *= state.alpha;
    if (c.a <= 0) return;
    d.color = c;
    d.alignment = alignment;
    d.rect = rt->screenRect();
    d.wrap = wrap;
    d.space = DrawSpace::Screen;
    d.sortingOrder = state.sortingOrder;
    d.clip = state.clip;
    list.Add(std::move(d));
}

GroupState GroupsAbove(const GameObject& object) {
    GroupState out;
    // The walk starts at the object itself, so its own groups count too. Alphas multiply, while
    // one false flag on the way switches the result off.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            out.alpha *= mathf::Clamp01(g->alpha);
            out.interactable = out.interactable && g->interactable;
            out.blocksRaycasts = out.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested only after the object's groups have all been counted, so the group that ignores
        // its parents still applies itself.
        if (stop) break;
    }
    return out;
}

}  // namespace eng::ui
