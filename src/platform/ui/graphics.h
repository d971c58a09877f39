// Visual controls: the Graphic base (colour, raycast target), pictures, text labels, groups that fade or
// disable a subtree, and rectangles that clip their children.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"
#include "platform/ui/named_enum.h"

namespace eng::ui {

class RectTransform;

// What the user-interface room passes to each draw: the canvas's order, the alpha of the groups above,
// the clipping of the masks above, and the tint of the control the graphic belongs to.
struct DrawState {
    int sortingOrder = 0;
    float alpha = 1;
    std::optional<Rect> clip;
    Color tint = Color::white();
};

// Anything the user-interface room draws, in hierarchy order.
class UiDrawable {
  public:
    virtual ~UiDrawable() = default;
    virtual void DrawUi(DrawList& list, const DrawState& state) const = 0;
};

// A visible control. Pointer hits land on the topmost graphic whose raycastTarget is set; a picture laid
// over controls should clear it, or it hides them from the pointer.
class Graphic : public Component, public UiDrawable {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    static constexpr auto fields =
        std::tuple{Field{"color", &Graphic::color}, Field{"raycastTarget", &Graphic::raycastTarget}};

    RectTransform* rectTransform() const;

  protected:
    // The rectangle as a screen-space quad, for subclasses' draws.
    QuadDraw BaseQuad(const DrawState& state) const;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Sprite sprite;                  // none: a solid rectangle of `color`
    Type imageType = Type::Simple;  // "type" names the component in content
    // Below 1 only that part of the picture shows, growing by fillMethod from fillOrigin (progress bars,
    // radial timers).
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void DrawUi(DrawList& list, const DrawState& state) const override;

    static constexpr auto fields = InheritFields<Graphic>(
        Field{"sprite", &Image::sprite}, Field{"imageType", &Image::imageType},
        Field{"fillAmount", &Image::fillAmount}, Field{"fillMethod", &Image::fillMethod},
        Field{"fillOrigin", &Image::fillOrigin}, Field{"fillClockwise", &Image::fillClockwise},
        Field{"preserveAspect", &Image::preserveAspect});
};

// Where text sits in its rectangle: the draw list's own alignment, written by name in content.
using TextAnchor = TextAlignment;

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 14;  // reference pixels
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }  // a text's own default colour

    void DrawUi(DrawList& list, const DrawState& state) const override;

    static constexpr auto fields = InheritFields<Graphic>(
        Field{"text", &Text::text}, Field{"fontSize", &Text::fontSize}, Field{"bold", &Text::bold},
        Field{"alignment", &Text::alignment}, Field{"wrap", &Text::wrap});
};

// Fades, disables or lets pointer hits through a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    // False: nothing of the subtree is hit, so what lies below receives the pointer (a dragged item
    // clears it so the slot under the pointer gets the drop).
    bool blocksRaycasts = true;
    // The groups above no longer count.
    bool ignoreParentGroups = false;

    static constexpr auto fields =
        std::tuple{Field{"alpha", &CanvasGroup::alpha}, Field{"interactable", &CanvasGroup::interactable},
                   Field{"blocksRaycasts", &CanvasGroup::blocksRaycasts},
                   Field{"ignoreParentGroups", &CanvasGroup::ignoreParentGroups}};
};

// Children draw and are hit only inside this rectangle (the viewport of a scroll view).
class RectMask2D : public Component {};

// The combined effect of the groups from the object up: whether its controls may be used and whether
// its graphics can be hit.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupsAbove(const GameObject& object);

template <>
struct EnumNames<Image::Type> {
    static constexpr std::array names{"Simple", "Sliced"};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};

}  // namespace eng::ui

namespace eng {
template <>
struct FieldIO<ui::Image::Type> : ui::NamedEnumIO<ui::Image::Type> {};
template <>
struct FieldIO<ui::Image::FillMethod> : ui::NamedEnumIO<ui::Image::FillMethod> {};
}  // namespace eng
