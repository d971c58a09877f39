/*
 * Checks what the UI hands over for drawing, from single draw-list entries up to pixels of a
 * rendered frame, and how debug buttons take clicks. Most tests build controls on the fixture's
 * canvas, let the UI fill a DrawList and inspect its quads, texts and sorted order. The debug
 * button has no object on the canvas: a component calls it in Update, and that one call both shows
 * it and reports the click. A frame must therefore run before the button can be pressed or drawn.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/ui/debug_gui.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::DrawList;
using eng::Vec2;
using eng::ui::DebugGui;

class SaveButtons : public eng::Component {
  public:
    int saves = 0;
    std::vector<long long> frames;
    void Update() override {
        if (DebugGui::Button(DebugGui::TopLeft(30, 60, 150, 30), "Save State")) {
            ++saves;
            frames.push_back(eng::Time::frameCount());
        }
    }
};

TEST_F(UiTest, DebugButtonIsTrueInTheFrameItIsClicked) {
    auto* buttons = world->CreateObject("Tools")->AddComponent<SaveButtons>();
    auto* field = world->CreateObject("Field")->AddComponent<PlayField>();
    Frame();  // drawn once before it can be pressed
    // TopLeft measures y down from the top, while the UI counts up from the bottom: 960 - 60 - 30
    // = 870 on a screen 960 pixels high.
    EXPECT_EQ(DebugGui::TopLeft(30, 60, 150, 30), (eng::Rect{30, 870, 150, 30}));

    PressAt({100, 885});
    ReleaseAt({100, 885});
    // Further frames show that one click is reported once, not for as long as the button is drawn.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(buttons->saves, 1);
    EXPECT_EQ(field->downs, 0) << "the press went to the debug button";

    // Pressed on the button but released off it: no click.
    PressAt({100, 885});
    MoveTo({100, 500});
    ReleaseAt({100, 500});
    Frame();
    EXPECT_EQ(buttons->saves, 1);
}

TEST_F(UiTest, DebugButtonIsDrawnEachFrameItIsCalled) {
    world->CreateObject("Tools")->AddComponent<SaveButtons>();
    // This canvas button covers the same rectangle, so the order of the two is put to the test.
    MakeButton("Canvas button", canvas, {30, 870}, {150, 30});
    Frame();
    DrawList list;
    ui->Draw(list);
    auto order = list.Sorted();
    ASSERT_FALSE(order.empty());
    const auto& last = order.back();
    ASSERT_EQ(last.kind, DrawList::Kind::Text);
    EXPECT_EQ(list.texts()[last.index].text, "Save State") << "over every canvas";
}

TEST_F(UiTest, CanvasDrawsInHierarchyOrderWithGroupsAndMasks) {
    canvas->GetComponent<eng::Canvas>()->sortingOrder = 3;
    eng::GameObject* a = Panel("A", canvas, {0, 0}, {100, 100});
    eng::GameObject* b = Panel("B", canvas, {50, 50}, {100, 100});
    b->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.5f;
    b->AddComponent<eng::ui::RectMask2D>();
    // At 300 pixels the label is wider than B, so B's mask has something to cut.
    auto* label = Box("Label", b, {0, 0}, {0, 0}, {300, 20});
    label->gameObject()->AddComponent<eng::ui::Text>()->text = "hi";
    auto* bar = Panel("Bar", canvas, {0, 200}, {100, 10})->GetComponent<eng::ui::Image>();
    bar->fillAmount = 0.25f;
    Panel("Hidden", canvas, {0, 0}, {10, 10})->SetActive(false);
    ui->UpdateLayout();
    (void)a;

    DrawList list;
    ui->Draw(list);
    // A, B and Bar give a quad each; the inactive Hidden adds none.
    ASSERT_EQ(list.quads().size(), 3u);
    ASSERT_EQ(list.texts().size(), 1u);
    // Quads and texts are stored in separate lists, so their order relative to each other shows
    // only in the sorted entries.
    auto order = list.Sorted();
    std::vector<DrawList::Kind> kinds;
    for (auto& e : order)
        kinds.push_back(e.kind);
    using K = DrawList::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Quad, K::Quad, K::Text, K::Quad}));
    const auto& quadB = list.quads()[1];
    EXPECT_EQ(quadB.center, (Vec2{100, 100}));
    // The group's alpha of 0.5 applies to B's own image and also to the label beneath it.
    EXPECT_FLOAT_EQ(quadB.color.a, 0.5f);
    EXPECT_EQ(quadB.sortingOrder, 3);
    EXPECT_EQ(quadB.space, eng::DrawSpace::Screen);
    const auto& text = list.texts()[0];
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
    ASSERT_TRUE(text.clip.has_value());
    EXPECT_EQ(*text.clip, (eng::Rect{50, 50, 100, 100}));
    EXPECT_FLOAT_EQ(list.quads()[2].fillAmount, 0.25f);
}

TEST_F(UiTest, PressedButtonIsTinted) {
    eng::ui::Button* b = MakeButton("B", canvas, {0, 0}, {100, 100});
    PressAt({50, 50});
    DrawList list;
    ui->Draw(list);
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0].color, b->pressedColor);
    ReleaseAt({50, 50});
    // The list is emptied first, so that index 0 is the quad of the second draw and not the
    // pressed one.
    list.Clear();
    ui->Draw(list);
    EXPECT_EQ(list.quads()[0].color, eng::Color::white());
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiTest, CanvasControlsReachTheRenderedFrame) {
    eng::Renderer renderer(*world);
    // The world is given a pointer to this local object, so it has to be removed again before the
    // test returns. The checks between are EXPECTs, which do not return early.
    world->AddSystem(&renderer);
    Panel("Red", canvas, {100, 100}, {100, 100})->GetComponent<eng::ui::Image>()->color = {1, 0, 0, 1};
    auto* blue = Panel("Blue", canvas, {150, 100}, {100, 100})->GetComponent<eng::ui::Image>();
    blue->color = {0, 0, 1, 1};
    blue->fillAmount = 0.5f;  // only its left half
    Frame();
    renderer.DrawFrame();
    eng::Image frame = renderer.Capture();
    auto at = [&](int x, int y) { return frame.At(x, frame.height - 1 - y); };  // rows from the top
    // Red covers x from 100 to 200 and the filled half of blue 150 to 200, so 120 is red alone,
    // 175 is where both overlap and 225 is past the fill.
    EXPECT_GT(at(120, 150)[0], 200);
    EXPECT_LT(at(120, 150)[2], 50);
    EXPECT_GT(at(175, 150)[2], 200) << "the later sibling on top";
    const std::uint8_t* past = at(225, 150);
    EXPECT_FALSE(past[2] > 200 && past[0] < 50) << "past the fill nothing blue is drawn";
    world->RemoveSystem(&renderer);
}

}  // namespace
}  // namespace uitest
