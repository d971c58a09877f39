/*
 * Turns the object's transform and sprite into one QuadDraw for the draw list, adding nothing when
 * the sprite is undescribed or its scaled size is zero.
 */
#include "platform/render/sprite_renderer.h"

#include <cmath>

namespace eng {

Rect SpriteRenderer::bounds() const {
    Vec3 scale = transform().lossyScale();
    Vec2 size = sprite.size();
    return Rect::FromCenter(transform().position().xy(),
                            {std::abs(size.x * scale.x), std::abs(size.y * scale.y)});
}

void SpriteRenderer::Draw(DrawList& list) const {
    if (!sprite.valid()) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec2 size = sprite.size();
    Vec3 position = t.position();
    QuadDraw q;
    q.sprite = sprite;
    q.center = position.xy();
    q.size = {std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
    if (q.size.x <= 0 || q.size.y <= 0) return;
    q.rotation = t.eulerAngles().z;
    q.color = color;
    // The size above is always positive, so the sign of the scale goes here: flipX with scale.x of
    // -2 cancels out and draws unmirrored.
    q.flipX = flipX != (scale.x < 0);
    q.flipY = flipY != (scale.y < 0);
    q.sortingOrder = sortingOrder;
    q.depth = position.z;
    list.Add(std::move(q));
}

}  // namespace eng
