// Colour-blind play: with the player's setting "ColourBlindSymbols" at 1, every brick, hurdle and marble of
// a colour (and the rainbow marble) shows a symbol of its own beside its tint: red a circle, blue a
// triangle, yellow a star, green a cross, rainbow a ring. The symbol follows the object's tag when it
// starts, so a loaded or re-tagged object shows the symbol of the colour it plays as.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ps {

inline constexpr std::string_view kColourBlindSymbolsKey = "ColourBlindSymbols";

// The symbol picture of a colour tag (or "Rainbow"); empty for any other tag.
std::string_view ColourSymbolFor(std::string_view tag);

class ColourSymbol : public eng::Behaviour {
  public:
    eng::Vec3 offset;    // where the symbol sits, in the object's own units
    float size = 0.35f;  // its scale, in the object's own units
    int sortingOrder = 3;
    // The colour shown, for a picture of a colour that plays as none (the colour wheel's dots); empty:
    // the object's tag.
    std::string colourTag;
    static constexpr auto fields =
        std::tuple{eng::Field{"offset", &ColourSymbol::offset}, eng::Field{"size", &ColourSymbol::size},
                   eng::Field{"sortingOrder", &ColourSymbol::sortingOrder},
                   eng::Field{"colourTag", &ColourSymbol::colourTag}};

    void Start() override;
};

}  // namespace ps
