/*
 * Queues the label as one TextDraw anchored on a zero-size rect at the object's position, with the
 * font size multiplied by the absolute y scale; empty text or a zero size queues nothing.
 */
#include "platform/render/text_label.h"

#include <cmath>

namespace eng {

void TextLabel::Draw(DrawList& list) const {
    if (text.empty()) return;
    const Transform& t = transform();
    Vec3 position = t.position();
    float size = fontSize * std::abs(t.lossyScale().y);
    if (size <= 0) return;
    TextDraw d;
    d.text = text;
    d.fontSize = size;
    d.bold = bold;
    d.color = color;
    d.alignment = alignment;
    d.rect = {position.x, position.y, 0, 0};
    d.sortingOrder = sortingOrder;
    d.depth = position.z;
    list.Add(std::move(d));
}

}  // namespace eng
