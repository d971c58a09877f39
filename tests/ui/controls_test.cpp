/*
 * Drives sliders, scroll views and text fields through simulated pointer frames and fed text, then
 * checks their values, the placed rectangles and the callbacks they raised. Each fixture builds
 * one small control on the shared canvas, and the helpers feed input that the controls turn into
 * state changes. Slider notifications collect in a vector, while clicks and ended edits go to the
 * static Journal, so a test with several stages clears it between them. Positions are in screen
 * pixels with y pointing up, and a layout pass has to run before rectangles are read or pressed
 * after a change by hand.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::Vec2;
using eng::ui::RectTransform;
using eng::ui::ScrollRect;
using eng::ui::Slider;
using Lines = std::vector<std::string>;

// --- sliders

class SliderTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 200-pixel track from x = 100 to 300 at y = 500, with a fill and a handle.
        eng::GameObject* o = Panel("Slider", canvas, {100, 490}, {200, 20});
        slider = o->AddComponent<Slider>();
        slider->maxValue = 10;
        // Both areas are stretched over the whole track by setting the far anchor to (1, 1) and
        // the size delta to zero, so anchors inside them are fractions of the track.
        auto* fillArea = Box("FillArea", o, {0, 0}, {0, 0}, {0, 0});
        fillArea->SetAnchorMax({1, 1});
        fillArea->SetSizeDelta({});
        auto* fill = Box("Fill", fillArea->gameObject(), {0, 0}, {0, 0}, {0, 0});
        // The fill lies over the track, so it is kept out of hit testing and leaves presses to
        // what is below it.
        fill->gameObject()->AddComponent<eng::ui::Image>()->raycastTarget = false;
        slider->fillRect = fill;
        auto* handleArea = Box("HandleArea", o, {0, 0}, {0, 0}, {0, 0});
        handleArea->SetAnchorMax({1, 1});
        handleArea->SetSizeDelta({});
        auto* handle = Box("Handle", handleArea->gameObject(), {0, 0}, {0, 0}, {20, 0});
        // With the pivot in the middle, the handle's centre rather than its edge marks the value:
        // at 10 the centre is at x = 300.
        handle->SetPivot({0.5f, 0.5f});
        handle->gameObject()->AddComponent<eng::ui::Image>();
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
        ui->UpdateLayout();
    }
    Slider* slider = nullptr;
    std::vector<float> seen;
};

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    // The value is (x - 100) / 200 * 10, so x = 150 gives 2.5 and x = 154 gives 2.7. The empty
    // slider's handle is centred at x = 100, so this press lands beside it.
    PressAt({150, 500});  // a quarter of the track
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    MoveTo({154, 500});  // sliders follow at once, without a drag threshold
    EXPECT_FLOAT_EQ(slider->value(), 2.7f);
    MoveTo({400, 520});  // beyond the end
    EXPECT_FLOAT_EQ(slider->value(), 10);
    ReleaseAt({400, 520});
    // The release happens at the same point as the last move and must not add a fourth
    // notification.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 2.5f);
    EXPECT_FLOAT_EQ(seen[1], 2.7f);
    EXPECT_FLOAT_EQ(seen[2], 10);

    ui->UpdateLayout();
    auto* fill = slider->fillRect.get();
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
    EXPECT_NEAR(slider->handleRect->screenRect().center().x, 300, 1e-3f);
}

TEST_F(SliderTest, APressAndADragWithinOneFrameSetTheValueWhereThePointerLetGo) {
    TapBetweenFrames({150, 500}, {150, 500});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "a tap sets the value where it pressed";
    TapBetweenFrames({150, 500}, {250, 500});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f) << "a quick drag, where it let go";
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f})) << "the press back at 2.5 changed nothing";
}

TEST_F(SliderTest, WholeNumbersRoundAndUnchangedValuesDoNotNotify) {
    // Unrounded, the press gives 2.5 and the move 2.6. Both round to 3, so the listener hears of
    // one change only.
    slider->wholeNumbers = true;
    PressAt({150, 500});
    MoveTo({152, 500});  // still rounds to 3
    ReleaseAt({152, 500});
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(seen, (std::vector<float>{3}));
    slider->SetValue(-4);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotMakeItJump) {
    slider->SetValue(5);  // handle centred at x = 200
    ui->UpdateLayout();
    // The press is 5 pixels right of the handle's centre, and the drag keeps that offset: at x =
    // 225 the centre is at 220, which is 6. Without the offset the press alone would set 5.25.
    PressAt({205, 500});
    EXPECT_FLOAT_EQ(slider->value(), 5);
    MoveTo({225, 500});  // 20 pixels is a tenth of the track
    EXPECT_FLOAT_EQ(slider->value(), 6);
}

TEST_F(SliderTest, ReversedAndVerticalDirectionsMeasureFromTheirStart) {
    slider->direction = Slider::Direction::RightToLeft;
    // Measured from the right end at x = 300, the press is 150 of 200 pixels along, hence 7.5.
    PressAt({150, 500});
    ReleaseAt({150, 500});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    auto* rt = slider->GetComponent<RectTransform>();
    rt->SetSizeDelta({20, 200});  // now from y = 490 up to 690
    slider->direction = Slider::Direction::BottomToTop;
    ui->UpdateLayout();
    // The press is 50 pixels above the bottom at y = 490, a quarter of the new 200-pixel track.
    PressAt({110, 540});
    ReleaseAt({110, 540});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
}

// --- scroll views

// A 200 x 300 view at (100, 100) over a column of ten 100-pixel rows hanging from the view's top.
class ScrollTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::GameObject* view = Panel("View", canvas, {100, 100}, {200, 300});
        auto* viewRect = view->GetComponent<RectTransform>();
        viewRect->SetPivot({0.5f, 0.5f});  // the view's origin is its centre, at (200, 250)
        viewRect->SetAnchoredPosition({200, 250});
        view->AddComponent<eng::ui::RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->inertia = false;
        content = Box("Content", view, {0, 1}, {0, 0}, {200, 1000});
        content->SetPivot({0, 1});
        // The content's pivot is its top left corner, so its anchored y is the distance scrolled:
        // 0 at the top and 1000 - 300 = 700 at the bottom. The tests read scrolling from this
        // number.
        content->SetAnchoredPosition({0, 0});
        for (int i = 0; i < 10; ++i) {
            auto* b = MakeButton("Row" + std::to_string(i), content->gameObject(), {0, 0}, {200, 100});
            auto* rt = b->GetComponent<RectTransform>();
            rt->SetAnchors({0, 1}, {0, 1});
            rt->SetPivot({0.5f, 0.5f});
            // Row centres lie 50, 150, 250 and so on below the content's top. Unscrolled, that top
            // is at y = 400, so Row0 is centred at y = 350.
            rt->SetAnchoredPosition({100, -50.f - 100.f * float(i)});
            rows.push_back(rt);
        }
        scroll->content = content;
        ui->UpdateLayout();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(ScrollTest, SnapToBringsTheChildToTheViewOrigin) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "starts at the top";
    // Row4's centre starts at 400 - 450 = -50, so the content has to rise by 300 to bring it to
    // 250.
    scroll->SnapTo(*rows[4]);
    EXPECT_NEAR(rows[4]->screenRect().center().y, 250, 1e-3f) << "the view's centre";
    EXPECT_NEAR(rows[4]->screenRect().center().x, 200, 1e-3f) << "horizontal stays";
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);

    // Near the end the content stops at its bottom edge.
    scroll->SnapTo(*rows[9]);
    EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);

    // Centring Row9 takes 800 pixels of scrolling, 100 more than the clamped range allows. Only
    // unrestricted movement can get there.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->SnapTo(*rows[9]);
    EXPECT_NEAR(rows[9]->screenRect().center().y, 250, 1e-3f);
}

TEST_F(ScrollTest, NormalizedPositionMovesTheContentBetweenItsEnds) {
    // Normalized positions run from 1 at the top to 0 at the bottom, so a half is 350 of the 700
    // pixels.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 350, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(ScrollTest, WithinOneFrameATapClicksItsRowAndAFlickDoesNot) {
    TapBetweenFrames({200, 350}, {200, 350});
    EXPECT_EQ(Journal::lines(), (Lines{"Row0.click"}));
    Journal::Clear();
    TapBetweenFrames({200, 350}, {200, 450});
    EXPECT_TRUE(Journal::lines().empty()) << "a flick is a drag, not a click";
}

TEST_F(ScrollTest, AFlickWithinOneFrameScrollsFromWhereItCrossedTheThreshold) {
    TapBetweenFrames({200, 350}, {200, 450});
    EXPECT_NEAR(content->anchoredPosition().y, 90, 0.05f) << "100 pixels, less the 10 of the threshold";

    // Slanted, on a list that scrolls only up and down: the threshold is crossed 8 pixels higher.
    content->SetAnchoredPosition({0, 0});
    // The pointer moves 60 across and 80 up, 100 pixels in all. It crosses the 10-pixel threshold
    // a tenth of the way along, at 6 across and 8 up, which leaves 80 - 8 = 72 to scroll.
    TapBetweenFrames({200, 350}, {260, 430});
    EXPECT_NEAR(content->anchoredPosition().y, 72, 0.05f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
}

TEST_F(ScrollTest, DraggingAButtonScrollsInsteadOfClicking) {
    PressAt({200, 350});  // on Row0
    MoveTo({200, 380});   // the drag starts here: the content follows from this point on
    MoveTo({200, 500});   // outside the view, still dragging
    ReleaseAt({200, 500});
    EXPECT_TRUE(Journal::lines().empty());
    EXPECT_NEAR(content->anchoredPosition().y, 120, 1e-3f);

    // Dragging past the end stops at it.
    PressAt({200, 350});
    // These 15 pixels only get past the threshold. The next move asks for 635 more on top of the
    // 120 already scrolled, which is beyond the end at 700.
    MoveTo({200, 365});
    MoveTo({200, 1000});
    ReleaseAt({200, 1000});
    EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);

    // The rows that scrolled into view take clicks; those scrolled out are masked.
    Click({200, 150});
    EXPECT_EQ(Journal::lines(), (std::vector<std::string>{"Row9.click"}));
}

TEST_F(ScrollTest, InertiaCarriesTheContentOnAfterTheRelease) {
    scroll->inertia = true;
    PressAt({200, 200});
    // Five even steps of 15 pixels give the drag a steady speed for the release to carry on. The
    // checks below only bound the result, so they do not depend on how fast the motion dies down.
    for (int i = 1; i <= 5; ++i)
        MoveTo({200, 200.f + 15.f * float(i)});
    ReleaseAt({200, 275});
    float atRelease = content->anchoredPosition().y;
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GT(content->anchoredPosition().y, atRelease);
    EXPECT_LE(content->anchoredPosition().y, 700);
}

// --- text input

class InputTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::GameObject* o = Panel("Name", canvas, {100, 100}, {300, 40});
        input = o->AddComponent<eng::ui::InputField>();
        input->onEndEdit.AddListener([](std::string s) { Journal::Add("end " + s); });
        MakeButton("Ok", canvas, {100, 300}, {100, 40});
    }
    eng::ui::InputField* input = nullptr;
};

TEST_F(InputTest, TypedTextReachesTheFocusedFieldUntilReturn) {
    ui->FeedText("lost");  // nothing is focused
    Click({150, 120});
    EXPECT_TRUE(input->isFocused());
    ui->FeedText("Ann");
    // The backspace in the same chunk takes the extra letter away again, so characters are handled
    // one by one and in order.
    ui->FeedText("a\b");
    Frame();
    EXPECT_EQ(input->text, "Ann");
    ui->FeedText("e\n");
    Frame();
    EXPECT_EQ(input->text, "Anne");
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(Journal::lines(), (std::vector<std::string>{"end Anne"}));
}

TEST_F(InputTest, PressElsewhereEndsTheEdit) {
    Click({150, 120});
    ui->FeedText("Bo");
    // No frame is run between the text and this click. The typed text still has to arrive before
    // the press takes the focus away, and the edit has to end before the button's click is
    // reported.
    Click({150, 320});
    EXPECT_EQ(Journal::lines(), (std::vector<std::string>{"end Bo", "Ok.click"}));
    EXPECT_EQ(ui->currentSelected()->name, "Ok");
}

TEST_F(InputTest, LimitCountsCharactersAndContentTypeFilters) {
    input->characterLimit = 3;
    input->ActivateInputField();
    // Each of these letters takes two bytes in UTF-8, so a limit counted in bytes would stop in
    // the middle of the second one.
    input->Type("äöüß");
    EXPECT_EQ(input->text, "äöü");
    input->Type("\b");
    EXPECT_EQ(input->text, "äö") << "backspace removes a whole character";

    input->text.clear();
    // Zero means no limit: five characters get in below, where the earlier limit was three.
    input->characterLimit = 0;
    input->contentType = eng::ui::InputField::ContentType::IntegerNumber;
    // The minus is kept only at the front; the letter, the second minus and the point are dropped,
    // and typing goes on after them.
    input->Type("-12a-3.5");
    EXPECT_EQ(input->text, "-1235");
}

}  // namespace
}  // namespace uitest
