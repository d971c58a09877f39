/*
 * Turns a colour tag into the name of a symbol picture and, if the setting is on, hangs that
 * picture on the object as a child sprite. This happens once, at start, so a later change of tag
 * or setting does not reach it.
 */
#include "field/colour_symbol.h"

#include <array>

#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/key_value_store.h"
#include "rules/colours.h"

namespace ps {
namespace {

// By colour index; the rainbow's last.
constexpr std::array<std::string_view, kBrickColourCount + 1> kSymbols{
    "SymbolCircle", "SymbolTriangle", "SymbolStar", "SymbolCross", "SymbolRing"};

}  // namespace

std::string_view ColourSymbolFor(std::string_view tag) {
    if (tag == kRainbowTag) return kSymbols[kBrickColourCount];
    int colour = BrickColourOfTag(tag);
    return colour >= 0 ? kSymbols[std::size_t(colour)] : std::string_view();
}

void ColourSymbol::Start() {
    if (eng::PlayerPrefs::GetInt(kColourBlindSymbolsKey, 0) != 1) return;
    std::string_view symbol = ColourSymbolFor(colourTag.empty() ? gameObject()->tag : colourTag);
    if (symbol.empty()) return;
    // Being a child, the mark moves with the object, and offset and size count in the object's own
    // units.
    eng::GameObject* mark = world().CreateObject("Symbol", &transform());
    mark->transform().SetLocalPosition(offset);
    mark->transform().SetLocalScale({size, size, 1});
    auto* picture = mark->AddComponent<eng::SpriteRenderer>();
    picture->sprite = eng::Sprite::Named(symbol);
    picture->sortingOrder = sortingOrder;
}

}  // namespace ps
