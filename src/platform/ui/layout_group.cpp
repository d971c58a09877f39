/*
 * Measures what a group's children need and places them in a row, a column or a grid. Layout lets
 * an enabled fitter resize the group from PreferredSize before Arrange reads the group's size, so
 * the children are placed in the fitted rectangle. Measuring and placing both walk the list from
 * Children, whose hierarchy order is the layout order.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& o = *child->gameObject();
        if (!o.activeSelf()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::Place(RectTransform& child, float x, float y) {
    // With both anchors on one point sizeDelta is the whole size, so a caller that resizes the
    // child must do so first. The minus turns downward y into the engine's upward y: a 100 x 40
    // child with a centred pivot at (10, 20) gets (60, -40).
    child.SetAnchors({0, 1}, {0, 1});
    Vec2 size = child.sizeDelta();
    Vec2 pivot = child.pivot();
    child.SetAnchoredPosition({x + pivot.x * size.x, -(y + (1 - pivot.y) * size.y)});
}

Vec2 LayoutGroup::AlignmentShare() const {
    // Relies on the anchors being declared in rows of three, left to right, then downwards: value
    // 5 gives (1, 0.5).
    int a = static_cast<int>(childAlignment);
    return {float(a % 3) / 2.f, float(a / 3) / 2.f};
}

void LayoutGroup::Layout() {
    if (auto* fitter = GetComponent<ContentSizeFitter>(); fitter != nullptr && fitter->enabled())
        fitter->Fit(*this);
    Arrange();
}

// --- rows and columns

Vec2 LinearLayoutGroup::PreferredSize() const {
    auto children = Children();
    float along = 0, across = 0;
    for (RectTransform* c : children) {
        Vec2 size = c->sizeDelta();
        along += vertical_ ? size.y : size.x;
        across = std::max(across, vertical_ ? size.x : size.y);
    }
    // Heights 30, 40 and 50 with spacing 10 need 140. The empty check keeps the unsigned size() -
    // 1 from wrapping.
    if (!children.empty()) along += spacing * float(children.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return vertical_ ? Vec2{across, along} + pad : Vec2{along, across} + pad;
}

void LinearLayoutGroup::Arrange() {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr) return;
    Vec2 inner = own->size() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    Vec2 block = PreferredSize() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    Vec2 share = AlignmentShare();
    // With 300 inside, a block of 140, share 0.5 and top padding 10, the column starts at 90. A
    // block larger than the group makes the free space negative, so a middle alignment overflows
    // at both ends.
    float at = vertical_ ? padding.top + (inner.y - block.y) * share.y
                         : padding.left + (inner.x - block.x) * share.x;
    for (RectTransform* c : Children()) {
        Vec2 size = c->sizeDelta();
        if (childControlCrossSize) {
            (vertical_ ? size.x : size.y) = vertical_ ? inner.x : inner.y;
            c->SetSizeDelta(size);
        }
        if (vertical_) {
            Place(*c, padding.left + (inner.x - size.x) * share.x, at);
            at += size.y + spacing;
        } else {
            Place(*c, at, padding.top + (inner.y - size.y) * share.y);
            at += size.x + spacing;
        }
    }
}

// --- grids

int GridLayoutGroup::columns() const {
    int n = int(Children().size());
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            // The division rounds up: 7 children in 3 rows need 3 columns.
            int rows = std::max(1, constraintCount);
            return std::max(1, (n + rows - 1) / rows);
        }
        case Constraint::Flexible:
            break;
    }
    auto* own = GetComponent<RectTransform>();
    float width = own ? own->size().x - padding.left - padding.right : cellSize.x;
    float step = cellSize.x + spacing.x;
    // The last column needs no gap, so one is added to the width: 320 with cells of 100 and
    // spacing 10 gives 330 / 110 = 3. The minimum of 1 keeps callers from dividing by zero.
    return std::max(1, step > 0 ? int(std::floor((width + spacing.x) / step)) : 1);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = int(Children().size());
    // Counts only columns that hold children, so alignment moves the filled part. An empty grid
    // still measures one cell wide, with no rows.
    int cols = std::max(1, std::min(columns(), std::max(n, 1)));
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    auto extent = [](int count, float cell, float gap) {
        return count > 0 ? count * cell + (count - 1) * gap : 0.f;
    };
    return {extent(cols, cellSize.x, spacing.x) + padding.left + padding.right,
            extent(rows, cellSize.y, spacing.y) + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr) return;
    auto children = Children();
    int cols = columns();
    Vec2 inner = own->size() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    Vec2 block = PreferredSize() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    Vec2 share = AlignmentShare();
    Vec2 start{padding.left + (inner.x - block.x) * share.x, padding.top + (inner.y - block.y) * share.y};
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        c.SetSizeDelta(cellSize);
        int col = int(i) % cols, row = int(i) / cols;
        Place(c, start.x + float(col) * (cellSize.x + spacing.x),
              start.y + float(row) * (cellSize.y + spacing.y));
    }
}

// --- fitting

void ContentSizeFitter::Fit(const LayoutGroup& group) {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr) return;
    Vec2 size = group.PreferredSize();
    if (horizontalFit) own->SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    if (verticalFit) own->SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

}  // namespace eng::ui
