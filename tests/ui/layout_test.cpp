/*
 * Checks where the layout pass puts rectangles on the screen, from single anchored boxes to
 * nested, scaled, grouped and copied ones. The tests set anchors, offsets or transforms, call
 * UpdateLayout and compare screen rectangles given as left, bottom, width and height, with y
 * pointing up. Unless a test changes the screen, it is 540 x 960 and one canvas unit is one pixel.
 * Changes to the hierarchy or to layout settings show in the rectangles only after the next pass,
 * so each stage runs one before it compares.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/layout_group.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::Rect;
using eng::Vec2;
using eng::ui::RectTransform;

// Placement goes through float arithmetic, so edges are compared within a thousandth of a pixel
// instead of exactly.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // on a 540 x 960 screen
};

// Runs the same placement once for each AnchorCase, on a canvas built afresh by the fixture.
class AnchorTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, PlacesTheRectangleOnTheScreen) {
    const AnchorCase& c = GetParam();
    eng::GameObject* o = world->CreateObject("Box", &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.position);
    ui->UpdateLayout();
    ExpectRect(rt->screenRect(), c.expected);
    // The pass must not write a different offset back while it places the transform.
    EXPECT_EQ(rt->anchoredPosition(), c.position);
}

// The size is the anchors' span plus sizeDelta, and the pivot lands at the anchor point plus the
// position. In StretchedShifted the width is 540 - 30 = 510 and the middle is at 270 + 15 = 285,
// so the left edge is at 30. In OffCentrePivot the top left corner sits at (270, 480), so the box
// reaches down to y = 440.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        AnchorCase{
            "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {220, 430, 100, 100}},
        AnchorCase{"TopRight", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {480, 900, 50, 50}},
        AnchorCase{
            "StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 500, 900}},
        AnchorCase{"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 860, 540, 100}},
        AnchorCase{
            "OffCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 40}, {270, 440, 100, 40}},
        AnchorCase{"StretchedShifted", {0, 0}, {1, 0}, {0.5f, 0}, {15, 5}, {-30, 80}, {30, 5, 510, 80}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, NestedRectanglesFollowTheirParents) {
    eng::GameObject* panelObject = world->CreateObject("Panel", &canvas->transform());
    auto* panel = panelObject->AddComponent<RectTransform>();
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({-40, -60});
    // Box uses the anchor as the pivot too, so Corner's own bottom right corner is 5 pixels in
    // from the panel's, at (515, 35).
    auto* corner = Box("Corner", panelObject, {1, 0}, {-5, 5}, {50, 50});
    eng::GameObject* fillObject = world->CreateObject("Fill", &corner->transform());
    auto* fill = fillObject->AddComponent<RectTransform>();
    fill->SetAnchors({0, 0}, {1, 1});
    // A size delta of -10 around a centred pivot leaves 5 pixels free on each side, whatever size
    // the parent has.
    fill->SetSizeDelta({-10, -10});
    ui->UpdateLayout();
    ExpectRect(panel->screenRect(), {20, 30, 500, 900});
    ExpectRect(corner->screenRect(), {465, 35, 50, 50});
    ExpectRect(fill->screenRect(), {470, 40, 40, 40});

    // The panel grows to the whole screen: the corner keeps its anchored offset from the new corner.
    panel->SetSizeDelta({0, 0});
    ui->UpdateLayout();
    ExpectRect(corner->screenRect(), {485, 5, 50, 50});
    ExpectRect(fill->screenRect(), {490, 10, 40, 40});
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{-5, 5}));
}

TEST_F(UiTest, CanvasScaleFactorTurnsReferencePixelsIntoScreenPixels) {
    // The scale factor becomes 2, so offsets and sizes both double: the box at (10, 20) of 100 x
    // 50 covers x from 20 to 220 and y from 40 to 140. The hit tests below try points 5 pixels
    // either side of its right edge.
    eng::Screen::SetSize(1080, 1920);  // twice the reference resolution
    auto* box = Box("Box", canvas, {0, 0}, {10, 20}, {100, 50});
    auto* centred = Box("Centred", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ui->UpdateLayout();
    ExpectRect(box->screenRect(), {20, 40, 200, 100});
    ExpectRect(centred->screenRect(), {440, 860, 200, 200});
    EXPECT_TRUE(box->ContainsScreenPoint({215, 135}));
    EXPECT_FALSE(box->ContainsScreenPoint({225, 135}));
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    auto* box = Box("Box", canvas, {0, 0}, {10, 20}, {100, 50});
    ui->UpdateLayout();
    box->transform().SetPosition({300, 310, 0});
    // This is read before another pass, so moving the transform has to update the offset by
    // itself. The pass after it must then keep the new place and not restore (10, 20).
    EXPECT_EQ(box->anchoredPosition(), (Vec2{300, 310}));
    ui->UpdateLayout();
    ExpectRect(box->screenRect(), {300, 310, 100, 50});

    // Re-parenting keeps the place on screen.
    auto* other = Box("Other", canvas, {1, 1}, {-100, -100}, {200, 200});
    ui->UpdateLayout();
    // The anchor is now Other's bottom left corner at (240, 660), so the offset has to become (60,
    // -350) for the box to stay. With the old offset it would jump to (540, 970).
    box->transform().SetParent(&other->transform());
    ui->UpdateLayout();
    ExpectRect(box->screenRect(), {300, 310, 100, 50});
}

TEST_F(UiTest, ScaledAndRotatedRectanglesAreHitWhereTheyAreDrawn) {
    auto* box = Box("Box", canvas, {0.5f, 0.5f}, {0, 0}, {100, 20});
    ui->UpdateLayout();
    // Hits are tested right after each transform change, with no layout pass between. Scaled by 2,
    // the box reaches 100 pixels from its centre instead of 50, so 90 is inside and 110 outside.
    box->transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(box->ContainsScreenPoint({270 + 90, 480}));
    EXPECT_FALSE(box->ContainsScreenPoint({270 + 110, 480}));
    box->transform().SetLocalScale({1, 1, 1});
    // A quarter turn swaps the extents: 50 pixels up and down, 10 to each side.
    box->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(box->ContainsScreenPoint({270, 480 + 45}));
    EXPECT_FALSE(box->ContainsScreenPoint({270 + 45, 480}));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

using eng::ui::GridLayoutGroup;
using eng::ui::VerticalLayoutGroup;

TEST_F(UiTest, GridFillsRowsFromTheTopLeftAndFollowsItsChildren) {
    auto* list = Box("List", canvas, {0, 0}, {100, 100}, {300, 400});
    auto* grid = list->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {20, 10};
    // The padding is left, right, top and bottom. The width left for cells is 300 - 10 = 290,
    // where two columns need 220 and three would need 340.
    grid->padding = {5, 5, 8, 0};
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Box("Item" + std::to_string(i), list->gameObject(), {0.5f, 0.5f}, {0, 0}, {10, 10}));
    ui->UpdateLayout();
    EXPECT_EQ(grid->columns(), 2) << "two 100-pixel cells and a gap fit in 290 pixels, three do not";
    // The list's top is at y = 500.
    ExpectRect(items[0]->screenRect(), {105, 442, 100, 50});
    ExpectRect(items[1]->screenRect(), {225, 442, 100, 50});
    ExpectRect(items[4]->screenRect(), {105, 322, 100, 50});

    // A child taken out leaves no gap; put back, it comes last.
    items[0]->transform().SetParent(&canvas->transform());
    ui->UpdateLayout();
    ExpectRect(items[1]->screenRect(), {105, 442, 100, 50});
    items[0]->transform().SetParent(&list->transform());
    ui->UpdateLayout();
    ExpectRect(items[0]->screenRect(), {105, 322, 100, 50});
    // An inactive child takes no cell. The order is now 1, 2, 4, 0, so items 4 and 0 share the
    // second row.
    items[3]->gameObject()->SetActive(false);
    ui->UpdateLayout();
    ExpectRect(items[4]->screenRect(), {105, 382, 100, 50});
    ExpectRect(items[0]->screenRect(), {225, 382, 100, 50});
}

TEST_F(UiTest, ColumnWithFitterSizesTheScrollContent) {
    auto* scrollContent = Box("Content", canvas, {0, 1}, {0, 0}, {200, 10});
    auto* column = scrollContent->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 5;
    column->padding = {0, 0, 10, 10};
    column->childAlignment = eng::ui::TextAnchor::UpperCenter;
    // The fitter replaces the height of 10 set above with what the column needs: both children,
    // one gap and the padding.
    scrollContent->gameObject()->AddComponent<eng::ui::ContentSizeFitter>();
    auto* wide = Box("Wide", scrollContent->gameObject(), {0, 0}, {0, 0}, {200, 40});
    auto* narrow = Box("Narrow", scrollContent->gameObject(), {0, 0}, {0, 0}, {100, 60});
    ui->UpdateLayout();
    EXPECT_FLOAT_EQ(scrollContent->size().y, 10 + 40 + 5 + 60 + 10);
    // The content hangs from the screen's top (960).
    ExpectRect(wide->screenRect(), {0, 910, 200, 40});
    ExpectRect(narrow->screenRect(), {50, 845, 100, 60});
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiTest, CopiesKeepTheirAnchoredPositionUnlessPlacedByCode) {
    auto parsed = content->ParseObjects(eng::Json::parse(R"([{"name": "Badge", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [10, 20], "sizeDelta": [50, 50]}]}])"),
                                        "badge");
    const eng::GameObject& badge = *parsed.front();
    auto* plain = world->Instantiate(badge, &canvas->transform())->GetComponent<RectTransform>();
    // A copy given a position must take its offset from that position. If the offset of (10, 20)
    // from the data were kept, the next pass would move it back there.
    auto* placed =
        world->Instantiate(badge, eng::Vec3{300, 400, 0}, eng::Quat::identity(), &canvas->transform())
            ->GetComponent<RectTransform>();
    ui->UpdateLayout();
    ExpectRect(plain->screenRect(), {10, 20, 50, 50});
    ExpectRect(placed->screenRect(), {300, 400, 50, 50});
    EXPECT_EQ(placed->anchoredPosition(), (Vec2{300, 400}));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The pass skips what no mark reports changed. A plain object between controls sees the screen through its
// pose, which moves with any control above it, and a stretched control's children move with its size:
// after each change the marked pass must leave nothing for a pass over everything to correct.
TEST_F(UiTest, MarkedPassesLeaveNothingForAFullPass) {
    auto* moving = Box("Moving", canvas, {0, 0}, {100, 100}, {300, 300});
    auto* still = Box("Still", moving->gameObject(), {0, 0}, {10, 10}, {200, 200});
    eng::GameObject* plain = world->CreateObject("Plain", &still->transform());
    auto* inner = Box("Inner", plain, {0.5f, 0.5f}, {5, 5}, {20, 20});
    auto* stretched = Box("Stretched", canvas, {0, 0}, {0, 0}, {0, 0});
    stretched->SetAnchors({0, 0}, {1, 1});
    auto* corner = Box("Corner", stretched->gameObject(), {1, 1}, {-10, -10}, {20, 20});
    ui->UpdateLayout();
    // Local positions are compared, and exactly: the full pass has to arrive at the very same
    // floats as the marked one.
    auto placed = [&] {
        std::vector<eng::Vec3> out;
        for (auto* rt : {moving, still, inner, stretched, corner})
            out.push_back(rt->transform().localPosition());
        return out;
    };
    std::vector<std::function<void()>> changes = {
        [&] {
            // Only Moving is touched, yet Inner has to be placed again, since the pose of Plain
            // above it has changed.
            moving->SetAnchoredPosition({150, 120});
        },
        [&] {
            moving->transform().SetLocalScale({2, 2, 1});
        },
        [&] {
            // Stretched becomes 100 narrower and 40 lower, so Corner, anchored to its top right,
            // must move although nothing on Corner itself was set.
            stretched->SetSizeDelta({-100, -40});
        },
        [&] { eng::Screen::SetSize(700, 900); },
        [&] { plain->transform().SetParent(&corner->transform(), false); },
    };
    // The changes add up, each starting from the layout the one before it left, so their order
    // matters.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        changes[i]();
        ui->UpdateLayout();
        auto marked = placed();
        ui->layoutEverything = true;
        ui->UpdateLayout();
        // Switched off again so that the next change is handled by the marks alone; left on, the
        // comparison would set one full pass against another and prove nothing.
        ui->layoutEverything = false;
        EXPECT_EQ(placed(), marked);
    }
}

}  // namespace
}  // namespace uitest
