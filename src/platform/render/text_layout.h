// Text set in one face: lines shaped by HarfBuzz (kerning and whatever else the font asks for), broken at
// newlines and, given a width, at the last space before it, and rasterised into a white surface whose
// alpha is the glyphs' coverage. Sizes follow the font's global metrics, so that a label measured
// headless is the size it is drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/font_face.h"

namespace eng {

enum class LineAlign { Left, Center, Right };

struct PlacedGlyph {
    std::uint32_t glyph = 0;
    long x = 0, y = 0;  // the pen, 26.6 pixels from the line's left and its box top (y on the baseline)
};

struct LineLayout {
    std::vector<PlacedGlyph> glyphs;
    // The line's box in whole pixels, and where its pen starts inside it (past glyphs that reach left
    // of the pen or above the ascent).
    int width = 0, height = 0, xStart = 0, yStart = 0;
    // With a width to fit: how many glyphs, from the first, stay within it.
    int fitting = 0;
};

// One line, no breaks. With `fitWidth` > 0 it stops at the first glyph that makes the line wider.
LineLayout LayOutLine(FontFace& font, std::string_view text, int fitWidth = 0);

// The lines `text` shows as: broken after each newline and, with `wrap` > 0, after the last space, tab
// or return before a line would pass `wrap` pixels (inside a word when it has none). A broken line
// keeps its space; a newline is left out.
std::vector<std::string_view> BreakLines(FontFace& font, std::string_view text, int wrap);

// White ARGB8888 pixels of `text`, each line aligned within the widest (or within `wrap` once text
// wraps). Null when the text has no width.
SDL_Surface* RenderText(FontFace& font, std::string_view text, int wrap, LineAlign align);

}  // namespace eng
