// Fonts for text runs: the DejaVu fonts of the system, opened once per pixel size.
#pragma once

#include <string_view>

#include "platform/core/math.h"

namespace eng {

class Fonts {
  public:
    // Whether the font files could be opened (text is not drawn otherwise; an error is logged once).
    static bool Available();
    // Size in pixels of `text` set at a font size of `pixelSize`, before any wrapping; lines break at '\n'.
    static Vec2 Measure(std::string_view text, float pixelSize, bool bold = false);
    // The distance between two lines' baselines at that size.
    static float LineHeight(float pixelSize, bool bold = false);
};

}  // namespace eng
