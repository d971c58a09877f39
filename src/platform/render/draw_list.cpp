#include "platform/render/draw_list.h"

#include <algorithm>

namespace eng {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Add(const QuadDraw& quad) {
    submitted_.push_back({Kind::Quad, std::uint32_t(quads_.size())});
    quads_.push_back(quad);
}
void DrawList::Add(QuadDraw&& quad) {
    submitted_.push_back({Kind::Quad, std::uint32_t(quads_.size())});
    quads_.push_back(std::move(quad));
}
void DrawList::Add(const TextDraw& text) {
    submitted_.push_back({Kind::Text, std::uint32_t(texts_.size())});
    texts_.push_back(text);
}
void DrawList::Add(TextDraw&& text) {
    submitted_.push_back({Kind::Text, std::uint32_t(texts_.size())});
    texts_.push_back(std::move(text));
}

void DrawList::Clear() {
    quads_.clear();
    texts_.clear();
    submitted_.clear();
}

std::vector<DrawList::Entry> DrawList::Sorted() const {
    struct Key {
        DrawSpace space;
        int order;
        float depth;
    };
    auto key = [&](const Entry& e) {
        if (e.kind == Kind::Quad) {
            const QuadDraw& q = quads_[e.index];
            return Key{q.space, q.sortingOrder, q.space == DrawSpace::World ? q.depth : 0.f};
        }
        const TextDraw& t = texts_[e.index];
        return Key{t.space, t.sortingOrder, t.space == DrawSpace::World ? t.depth : 0.f};
    };
    std::vector<Entry> out = submitted_;
    std::stable_sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
        Key ka = key(a), kb = key(b);
        if (ka.space != kb.space) return ka.space == DrawSpace::World;
        if (ka.order != kb.order) return ka.order < kb.order;
        return ka.depth > kb.depth;
    });
    return out;
}

}  // namespace eng
