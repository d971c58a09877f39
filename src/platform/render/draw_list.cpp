/*
 * Collects quads and text runs and works out the order to draw them in. Each Add stores the
 * command in the vector for its kind and appends an entry with its kind and index to submitted_,
 * which keeps the order across both kinds. Sorted orders a copy of those entries, so the commands
 * themselves never move. The enum readers and writers share name tables indexed by enum value.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

namespace eng {
namespace {
// Must stay in the order of the enum's values: a name's position here is the value read, and
// writing indexes by value.
constexpr const char* kAlignments[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr const char* kFillMethods[] = {"Horizontal", "Vertical", "Radial360"};

template <class E, std::size_t N>
void ReadNamed(const Json& j, E& out, LoadContext& ctx, const char* const (&names)[N]) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= int(N)) ctx.Fail("value out of range");
        out = E(v);
        return;
    }
    if (j.is_string()) {
        for (std::size_t i = 0; i < N; ++i)
            if (j.get_ref<const std::string&>() == names[i]) {
                out = E(i);
                return;
            }
    }
    // Reached by a name that matched nothing and by JSON that is neither integer nor string.
    std::string expected;
    for (std::size_t i = 0; i < N; ++i)
        expected += (i ? ", " : "") + std::string(names[i]);
    ctx.Fail("expected one of " + expected);
}
}  // namespace

void FieldIO<TextAlignment>::Read(const Json& j, TextAlignment& out, LoadContext& ctx) {
    ReadNamed(j, out, ctx, kAlignments);
}
Json FieldIO<TextAlignment>::Write(const TextAlignment& v, SaveContext&) {
    return kAlignments[std::size_t(v)];
}
void FieldIO<FillMethod>::Read(const Json& j, FillMethod& out, LoadContext& ctx) {
    ReadNamed(j, out, ctx, kFillMethods);
}
Json FieldIO<FillMethod>::Write(const FillMethod& v, SaveContext&) {
    return kFillMethods[std::size_t(v)];
}

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    // Rectangles that only touch count as not meeting: spans 0 to 10 and 10 to 20 give x0 = x1 =
    // 10, hence zero size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Add(const QuadDraw& quad) {
    // The index is the size before the push, so this line has to come before the quad is stored.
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
    // Entries hold indices into the other two vectors, so all three are emptied together.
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
            // Screen commands get depth 0 whatever they carry, so equal sorting orders there fall
            // through to submission order.
            return Key{q.space, q.sortingOrder, q.space == DrawSpace::World ? q.depth : 0.f};
        }
        const TextDraw& t = texts_[e.index];
        return Key{t.space, t.sortingOrder, t.space == DrawSpace::World ? t.depth : 0.f};
    };
    std::vector<Entry> out = submitted_;
    // Stability is what keeps submission order for equal keys; a plain sort could swap overlapping
    // siblings.
    std::stable_sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
        Key ka = key(a), kb = key(b);
        if (ka.space != kb.space) return ka.space == DrawSpace::World;
        if (ka.order != kb.order) return ka.order < kb.order;
        // Larger depth comes first, so at equal sorting order a quad at depth 8 is drawn before
        // one at 3 and ends up beneath it.
        return ka.depth > kb.depth;
    });
    return out;
}

}  // namespace eng
