// One DejaVu face at one pixel size, opened in its world's own FreeType library, with the glyphs it has
// been asked for. Layout needs only a glyph's box; its coverage is rasterised the first time it is drawn.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Lengths in whole pixels; a glyph's box is where its coverage lies around the pen on the baseline.
struct GlyphBox {
    int left = 0, top = 0, width = 0, rows = 0;
};

struct GlyphCoverage {
    GlyphBox box;
    std::vector<std::uint8_t> alpha;  // rows × width, 0 outside the outline to 255 inside
};

class FontFace {
  public:
    // Null with `error` set when the file cannot be opened or sized.
    static std::unique_ptr<FontFace> Open(FT_Library library, const std::string& path, int pixelSize,
                                          std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Whole pixels from the baseline: ascent above it, descent below it (negative), as the font's
    // global metrics round them up.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    // The height of one line's box and the distance between two lines' baselines.
    int height() const { return height_; }
    int lineSkip() const { return lineSkip_; }
    hb_font_t* shaper() const { return shaper_; }
    // One buffer for every line set in this face, emptied before each: shaping then allocates nothing.
    hb_buffer_t* EmptyBuffer();

    // Empty boxes for glyphs the font cannot load.
    const GlyphBox& Box(std::uint32_t glyph);
    const GlyphCoverage& Coverage(std::uint32_t glyph);

  private:
    FontFace() = default;
    // Hinted as it is laid out: positions and pixels come from the same outline.
    static constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

    FT_Face face_ = nullptr;
    hb_font_t* shaper_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    int ascent_ = 0, descent_ = 0, height_ = 0, lineSkip_ = 0;
    std::map<std::uint32_t, GlyphBox> boxes_;
    std::map<std::uint32_t, GlyphCoverage> coverage_;
};

}  // namespace eng
