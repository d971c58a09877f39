// Controls the player uses: buttons, sliders, text inputs and scroll views.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/named_enum.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace eng::ui {

// Called by the layout pass before the object's children are placed.
class LayoutHook {
  public:
    virtual ~LayoutHook() = default;
    virtual void Layout() = 0;
};

// Base of every control that can be selected and switched off. A press selects it (it becomes the
// user-interface room's currentSelected) and tints its graphic while held.
class Selectable : public Component {
  public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    static constexpr auto fields = std::tuple{
        Field{"interactable", &Selectable::interactable}, Field{"normalColor", &Selectable::normalColor},
        Field{"pressedColor", &Selectable::pressedColor}, Field{"disabledColor", &Selectable::disabledColor}};

    // Interactable, enabled, and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    bool isPressed() const { return *pressed_; }
    // The tint for the graphics of this control's object.
    Color tint() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override { *pressed_ = false; }

    // Told by the user-interface room when the selection changes.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

  private:
    NotCopied<bool> pressed_;
};

// A click runs onClick's handlers in order, unless the button is not interactable. A press on a
// button that is not interactable stops there: it neither clicks nor reaches the controls below.
class Button : public Selectable {
  public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // As a click would, for code and tests.
    void Press();

    static constexpr auto fields = InheritFields<Selectable>(Field{"onClick", &Button::onClick});
};

class Slider : public Selectable, public LayoutHook {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Optional parts: the fill stretches from the start to the value, the handle sits at the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return Clamped(value_); }
    // Clamps (and rounds with wholeNumbers); handlers run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Clamped(v); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Layout() override;

  private:
    float value_ = 0;

  public:
    static constexpr auto fields = InheritFields<Selectable>(
        Field{"minValue", &Slider::minValue}, Field{"maxValue", &Slider::maxValue},
        Field{"wholeNumbers", &Slider::wholeNumbers}, Field{"direction", &Slider::direction},
        Field{"fillRect", &Slider::fillRect}, Field{"handleRect", &Slider::handleRect},
        Field{"value", &Slider::value_}, Field{"onValueChanged", &Slider::onValueChanged});

  private:
    float Clamped(float v) const;
    // The rectangle the pointer is measured against: the handle's or the fill's parent, else the slider.
    const RectTransform* TrackRect() const;
    void UpdateFromPointer(const PointerEventData& data);
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    NotCopied<Vec2> grabOffset_;  // where on the handle the press landed
};

// A one-line text input. A press selects and focuses it; text arrives through UiSystem::FeedText while
// it is focused; Return or a press elsewhere ends the edit and runs onEndEdit with the text. It draws
// its own text (or the placeholder while empty) inside its rectangle; give its object an Image as the
// background that takes the presses.
class InputField : public Selectable, public UiDrawable {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // characters, not bytes; 0 for none
    ContentType contentType = ContentType::Standard;
    float fontSize = 14;
    Color textColor{0.196f, 0.196f, 0.196f, 1};
    Color placeholderColor{0.196f, 0.196f, 0.196f, 0.5f};
    TextAnchor alignment = TextAnchor::MiddleLeft;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    bool isFocused() const { return *focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed text: '\b' removes the last character, '\n' or '\r' ends the edit; other control characters
    // are dropped, as is what does not fit the content type or the limit.
    void Type(std::string_view typed);
    void SetTextWithoutNotify(std::string value) { text = std::move(value); }

    void OnPointerDown(PointerEventData& data) override;
    void OnDeselect() override;
    void OnDisable() override;
    void DrawUi(DrawList& list, const DrawState& state) const override;

    static constexpr auto fields = InheritFields<Selectable>(
        Field{"text", &InputField::text}, Field{"placeholder", &InputField::placeholder},
        Field{"characterLimit", &InputField::characterLimit}, Field{"contentType", &InputField::contentType},
        Field{"fontSize", &InputField::fontSize}, Field{"textColor", &InputField::textColor},
        Field{"placeholderColor", &InputField::placeholderColor}, Field{"alignment", &InputField::alignment},
        Field{"onValueChanged", &InputField::onValueChanged}, Field{"onEndEdit", &InputField::onEndEdit});

  private:
    bool Accepts(char32_t c) const;
    NotCopied<bool> focused_;
};

// A view that scrolls its content rectangle by dragging. The content is a child of the viewport (the
// scroll view's own rectangle unless set), usually with a RectMask2D on the viewport.
class ScrollRect : public Component {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f;  // seconds to spring back, elastic only
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    float scrollSensitivity = 40;     // content units one wheel notch moves

    // (0, 0) shows the content's bottom-left end, (1, 1) its top-right end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
    Vec2 velocity() const { return *velocity_; }
    void StopMovement() { *velocity_ = {}; }
    bool isDragging() const { return *dragging_; }

    // Scrolls along the enabled axes so that the target (a descendant of the content) has its pivot at
    // the scroll view's own origin; clamped to the content's ends when the movement is clamped.
    void SnapTo(const RectTransform& target);
    // The wheel: up shows the content above, right the content to the right, never past an end. False
    // when the content could not move that way (the wheel is then someone else's).
    bool ScrollBy(Vec2 notches);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;

    static constexpr auto fields = std::tuple{Field{"content", &ScrollRect::content},
                                              Field{"viewport", &ScrollRect::viewport},
                                              Field{"horizontal", &ScrollRect::horizontal},
                                              Field{"vertical", &ScrollRect::vertical},
                                              Field{"movementType", &ScrollRect::movementType},
                                              Field{"elasticity", &ScrollRect::elasticity},
                                              Field{"inertia", &ScrollRect::inertia},
                                              Field{"decelerationRate", &ScrollRect::decelerationRate},
                                              Field{"scrollSensitivity", &ScrollRect::scrollSensitivity}};

  private:
    struct Bounds {
        Vec2 min, max;
    };
    const RectTransform* View() const;
    // Both in the space of the content's parent.
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to be back within its ends, had it moved by `delta` first.
    Vec2 OutOfBounds(Vec2 delta) const;
    Vec2 PointerInContentSpace(Vec2 screen) const;
    void MoveContent(Vec2 delta);

    NotCopied<bool> dragging_;
    NotCopied<Vec2> pointerStart_;
    NotCopied<Vec2> contentStart_;
    NotCopied<Vec2> velocity_;
    NotCopied<Vec2> previousPosition_;
};

template <>
struct EnumNames<Slider::Direction> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};
template <>
struct EnumNames<InputField::ContentType> {
    static constexpr std::array names{"Standard", "IntegerNumber", "DecimalNumber"};
};
template <>
struct EnumNames<ScrollRect::MovementType> {
    static constexpr std::array names{"Unrestricted", "Elastic", "Clamped"};
};

}  // namespace eng::ui

namespace eng {
template <>
struct FieldIO<ui::Slider::Direction> : ui::NamedEnumIO<ui::Slider::Direction> {};
template <>
struct FieldIO<ui::InputField::ContentType> : ui::NamedEnumIO<ui::InputField::ContentType> {};
template <>
struct FieldIO<ui::ScrollRect::MovementType> : ui::NamedEnumIO<ui::ScrollRect::MovementType> {};
}  // namespace eng
