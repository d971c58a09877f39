#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::Vec2;
using eng::ui::Button;
using Lines = std::vector<std::string>;

TEST_F(UiTest, ClickOnOverlappingButtonsReachesOnlyTheTopmost) {
    MakeButton("Below", canvas, {100, 100}, {200, 100});
    Button* above = MakeButton("Above", canvas, {150, 120}, {200, 100});  // later sibling: drawn on top
    Click({200, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"Above.click"}));

    // Outside the overlap the lower button is reached.
    Journal::Clear();
    Click({120, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"Below.click"}));

    // An image that lets hits through no longer covers the button below.
    Journal::Clear();
    above->GetComponent<eng::ui::Image>()->raycastTarget = false;
    Click({200, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"Below.click"}));
}

TEST_F(UiTest, NonInteractableButtonNeitherClicksNorPassesTheClickOn) {
    MakeButton("Below", canvas, {100, 100}, {200, 100});
    Button* above = MakeButton("Above", canvas, {150, 120}, {200, 100});
    above->interactable = false;
    auto* field = world->CreateObject("Field")->AddComponent<PlayField>();
    Click({200, 150});
    EXPECT_TRUE(Journal::lines().empty());
    EXPECT_EQ(field->downs, 0) << "the press on the disabled button is taken";
    EXPECT_EQ(above->tint(), above->disabledColor);

    // A CanvasGroup above switches a whole subtree off the same way.
    above->interactable = true;
    above->gameObject()->AddComponent<eng::ui::CanvasGroup>()->interactable = false;
    Click({200, 150});
    EXPECT_TRUE(Journal::lines().empty());
}

TEST_F(UiTest, ClickOnALabelBubblesUpToItsButton) {
    Button* b = MakeButton("Buy", canvas, {100, 100}, {200, 100});
    auto* label = Box("Label", b->gameObject(), {0.5f, 0.5f}, {0, 0}, {150, 40});
    label->gameObject()->AddComponent<eng::ui::Text>()->text = "Buy";
    Click({200, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"Buy.click"}));
    EXPECT_EQ(ui->currentSelected(), b->gameObject());
}

TEST_F(UiTest, HigherCanvasSortingOrderIsOnTopWhateverTheCreationOrder) {
    canvas->GetComponent<eng::Canvas>()->sortingOrder = 5;
    MakeButton("Front", canvas, {100, 100}, {200, 100});
    eng::GameObject* back = world->CreateObject("BackCanvas");
    back->AddComponent<eng::Canvas>();
    MakeButton("Back", back, {100, 100}, {200, 100});
    Click({150, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"Front.click"}));
}

TEST_F(UiTest, ReleaseOutsideThePressedButtonDoesNotClick) {
    MakeButton("A", canvas, {100, 100}, {100, 100});
    MakeButton("B", canvas, {300, 100}, {100, 100});
    PressAt({150, 150});
    ReleaseAt({350, 150});
    EXPECT_TRUE(Journal::lines().empty());
}

TEST_F(UiTest, PressOnAControlIsTakenFromThePlayField) {
    MakeButton("Pause", canvas, {0, 900}, {60, 60});
    Panel("Decoration", canvas, {0, 0}, {540, 100});  // an image without a control
    auto* field = world->CreateObject("Field")->AddComponent<PlayField>();

    PressAt({30, 930});
    MoveTo({35, 930});
    ReleaseAt({35, 930});
    EXPECT_EQ(Journal::lines(), (Lines{"Pause.click"}));
    EXPECT_EQ(field->downs, 0);
    EXPECT_EQ(field->helds, 0);
    EXPECT_EQ(field->ups, 0);

    // Presses on the field itself, or on a picture that is no control, reach the field.
    for (Vec2 p : {Vec2{270, 500}, Vec2{270, 50}}) {
        PressAt(p);
        ReleaseAt(p);
    }
    EXPECT_EQ(field->downs, 2);
    EXPECT_EQ(field->ups, 2);
}

TEST_F(UiTest, BackToBackPressesOnAButtonEachClick) {
    MakeButton("Next", canvas, {100, 100}, {100, 100});
    for (int i = 0; i < 3; ++i) {
        PressAt({150, 150});
        Frame({150, 150}, false);  // the next press comes at once, the frame after the release
    }
    Frame({150, 150}, false);
    EXPECT_EQ(Journal::lines(), (Lines{"Next.click", "Next.click", "Next.click"}));
}

// SDL hands a touchpad tap or a fast click over as a press and its release before the same frame.
struct InOneFrame {
    const char* name;
    std::vector<std::pair<Vec2, bool>> events;  // pointer position, button down
    Lines clicks;
    int fieldDowns, fieldUps;
    bool fieldHeld;  // the play field holds a press after the frame
};

class TapTest : public UiTest, public ::testing::WithParamInterface<InOneFrame> {};

TEST_P(TapTest, EveryPressAndReleaseOfAFrameCountsInOrder) {
    MakeButton("Pause", canvas, {0, 900}, {60, 60});
    auto* field = world->CreateObject("Field")->AddComponent<PlayField>();
    const Vec2 onField{270, 500};
    PressAt(onField);  // the frame starts with the play field's press held
    field->downs = field->helds = field->ups = 0;

    eng::Input::BeginFrame();
    for (auto [p, down] : GetParam().events) {
        eng::Input::SetPointer(p);
        eng::Input::SetPointerDown(down);
    }
    world->Step(1.f / 60);
    EXPECT_EQ(Journal::lines(), GetParam().clicks);
    EXPECT_EQ(field->downs, GetParam().fieldDowns);
    EXPECT_EQ(field->ups, GetParam().fieldUps);
    EXPECT_EQ(field->helds, GetParam().fieldHeld ? 1 : 0);

    // Nothing is left pressing: the next tap on the button is one click, and the play field never sees it.
    ReleaseAt(onField);
    Journal::Clear();
    field->downs = field->helds = field->ups = 0;
    eng::Input::BeginFrame();
    for (bool down : {true, false}) {
        eng::Input::SetPointer({30, 930});
        eng::Input::SetPointerDown(down);
    }
    world->Step(1.f / 60);
    Frame();
    EXPECT_EQ(Journal::lines(), (Lines{"Pause.click"}));
    EXPECT_EQ(field->downs + field->helds + field->ups, 0);
}

const Vec2 kPause{30, 930}, kField{270, 500};
INSTANTIATE_TEST_SUITE_P(
    Frames, TapTest,
    ::testing::Values(
        // The field's press ends, and a tap on the button follows, all before one frame.
        InOneFrame{"ReleaseThenTapOnAButton",
                   {{kField, false}, {kPause, true}, {kPause, false}},
                   {"Pause.click"},
                   0,
                   1,
                   false},
        // The field's press ends and a new press on the button is held.
        InOneFrame{"ReleaseThenPressOnAButton", {{kField, false}, {kPause, true}}, {}, 0, 1, false},
        // The field's press ends and a new one starts on the field.
        InOneFrame{"ReleaseThenPressOnTheField", {{kField, false}, {kField, true}}, {}, 1, 1, true},
        // The field's press ends, a tap on the field follows.
        InOneFrame{
            "ReleaseThenTapOnTheField", {{kField, false}, {kField, true}, {kField, false}}, {}, 1, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UiTest, PressOnNothingClearsTheSelection) {
    Button* b = MakeButton("A", canvas, {100, 100}, {100, 100});
    Click({150, 150});
    EXPECT_EQ(ui->currentSelected(), b->gameObject());
    Click({400, 600});
    EXPECT_EQ(ui->currentSelected(), nullptr);
}

TEST_F(UiTest, ClickHandlerSeesThePressedButtonAsSelected) {
    Button* b = MakeButton("Level7", canvas, {100, 100}, {100, 100});
    eng::GameObject* seen = nullptr;
    b->onClick.AddListener([&] { seen = ui->currentSelected(); });
    Click({150, 150});
    EXPECT_EQ(seen, b->gameObject());
}

TEST_F(UiTest, MaskedOutControlsAreNotHit) {
    auto* view = Box("View", canvas, {0, 0}, {100, 100}, {200, 200});
    view->gameObject()->AddComponent<eng::ui::RectMask2D>();
    MakeButton("Inside", view->gameObject(), {0, 0}, {100, 100});
    MakeButton("Outside", view->gameObject(), {0, 250}, {100, 100});  // beyond the view's top
    Click({150, 150});
    Click({150, 400});
    EXPECT_EQ(Journal::lines(), (Lines{"Inside.click"}));
}

// Which callbacks a type overrides decides where events stop on their way up.
class DropOnly : public eng::Component {
  public:
    void OnDrop(eng::PointerEventData&) override {}
};
class Intermediate : public eng::Component {
  public:
    void OnPointerClick(eng::PointerEventData&) override {}
};
class Derived : public Intermediate {
  public:
    void OnBeginDrag(eng::PointerEventData&) override {}
};
struct Mixin {
    virtual ~Mixin() = default;
    int payload = 0;
};
class SecondBase : public Mixin, public eng::Component {
  public:
    void OnPointerUp(eng::PointerEventData&) override {}
};

TEST(PointerCallbacks, OverriddenCallbacksAreTheHandledOnes) {
    using eng::ui::Handles;
    using PC = eng::ui::PointerCallback;
    // Components know their type once they are on an object.
    eng::GameObject object("probe");
    auto& drop = *object.AddComponent<DropOnly>();
    auto& derived = *object.AddComponent<Derived>();
    auto& second = *object.AddComponent<SecondBase>();
    auto& plain = *object.AddComponent<eng::Component>();
    EXPECT_TRUE(Handles(drop, PC::Drop));
    EXPECT_FALSE(Handles(drop, PC::Click));
    EXPECT_TRUE(Handles(derived, PC::Click)) << "inherited override";
    EXPECT_TRUE(Handles(derived, PC::BeginDrag));
    EXPECT_FALSE(Handles(derived, PC::Drag));
    EXPECT_TRUE(Handles(second, PC::Up)) << "Component as a second base";
    EXPECT_FALSE(Handles(second, PC::Down));
    for (int i = 0; i < int(PC::Count); ++i)
        EXPECT_FALSE(Handles(plain, PC(i)));
    auto& button = *object.AddComponent<eng::ui::Button>();
    EXPECT_TRUE(Handles(button, PC::Down));
    EXPECT_TRUE(Handles(button, PC::Click));
    EXPECT_FALSE(Handles(button, PC::Drag)) << "a button leaves drags to the scroll view above it";
}

}  // namespace
}  // namespace uitest
