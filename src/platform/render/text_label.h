// A line of text in the world (brick numbers, floating counters).
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/render/draw_list.h"

namespace eng {

// Anchored at the object's position by `alignment` (MiddleCenter centres the text on it). `fontSize` is the
// em size in world units at scale 1; the object's y scale multiplies it. Rotation is not applied.
class TextLabel : public Drawable {
  public:
    std::string text;
    float fontSize = 0.5f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    int sortingOrder = 0;

    static constexpr auto fields =
        std::tuple{Field{"text", &TextLabel::text},   Field{"fontSize", &TextLabel::fontSize},
                   Field{"color", &TextLabel::color}, Field{"alignment", &TextLabel::alignment},
                   Field{"bold", &TextLabel::bold},   Field{"sortingOrder", &TextLabel::sortingOrder}};

    void Draw(DrawList& list) const override;
};

}  // namespace eng
