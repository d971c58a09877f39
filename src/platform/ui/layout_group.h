// Layout groups place their active children in a row, a column or a grid, every layout pass; a
// ContentSizeFitter beside a group sizes the object to fit what the group holds (a scroll view's content).
// Placed children get point anchors at the group's top-left corner; their pivots are kept.
#pragma once

#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/named_enum.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    static constexpr auto fields = std::tuple{Field{"left", &Padding::left}, Field{"right", &Padding::right},
                                              Field{"top", &Padding::top}, Field{"bottom", &Padding::bottom}};
};

class LayoutGroup : public Component, public LayoutHook {
  public:
    Padding padding;
    // Where the block of children sits inside the group when it is smaller.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group needs for its children, padding included.
    virtual Vec2 PreferredSize() const = 0;
    void Layout() override;

  protected:
    std::vector<RectTransform*> Children() const;
    // Puts a child's top-left corner at (x, y) measured from the group's top-left corner, y downwards.
    static void Place(RectTransform& child, float x, float y);
    // Fractions of the free space left of and above the block.
    Vec2 AlignmentShare() const;
    virtual void Arrange() = 0;
};

// A row (horizontal) or a column (vertical) of children, each keeping its own size unless the group
// controls it across the row or column.
class LinearLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    // Stretch each child across the group (its height in a row, its width in a column).
    bool childControlCrossSize = false;

    Vec2 PreferredSize() const override;

  protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Arrange() override;

  private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
    static constexpr auto fields =
        std::tuple{Field{"padding", &HorizontalLayoutGroup::padding},
                   Field{"childAlignment", &HorizontalLayoutGroup::childAlignment},
                   Field{"spacing", &HorizontalLayoutGroup::spacing},
                   Field{"childControlCrossSize", &HorizontalLayoutGroup::childControlCrossSize}};
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
    static constexpr auto fields =
        std::tuple{Field{"padding", &VerticalLayoutGroup::padding},
                   Field{"childAlignment", &VerticalLayoutGroup::childAlignment},
                   Field{"spacing", &VerticalLayoutGroup::spacing},
                   Field{"childControlCrossSize", &VerticalLayoutGroup::childControlCrossSize}};
};

// Cells of one size, filled row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;  // Flexible fits as many columns as the width holds
    int constraintCount = 2;

    Vec2 PreferredSize() const override;
    int columns() const;

    static constexpr auto fields = std::tuple{Field{"padding", &GridLayoutGroup::padding},
                                              Field{"childAlignment", &GridLayoutGroup::childAlignment},
                                              Field{"cellSize", &GridLayoutGroup::cellSize},
                                              Field{"spacing", &GridLayoutGroup::spacing},
                                              Field{"constraint", &GridLayoutGroup::constraint},
                                              Field{"constraintCount", &GridLayoutGroup::constraintCount}};

  protected:
    void Arrange() override;
};

// Sizes its object to the preferred size of the layout group beside it, along the axes asked for.
class ContentSizeFitter : public Component {
  public:
    bool horizontalFit = false;
    bool verticalFit = true;
    void Fit(const LayoutGroup& group);

    static constexpr auto fields = std::tuple{Field{"horizontalFit", &ContentSizeFitter::horizontalFit},
                                              Field{"verticalFit", &ContentSizeFitter::verticalFit}};
};

template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::array names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};

}  // namespace eng::ui

namespace eng {
template <>
struct FieldIO<ui::GridLayoutGroup::Constraint> : ui::NamedEnumIO<ui::GridLayoutGroup::Constraint> {};
}  // namespace eng
