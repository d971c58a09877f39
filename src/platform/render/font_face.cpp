/*
 * Opens a font at one pixel size and supplies the metrics, shaper and glyph images that text
 * layout and drawing need. Open() must size the face before it reads metrics or makes the shaper,
 * since both depend on that size. Box() and Coverage() load glyphs with the same flags as the
 * shaper and keep separate caches, so measuring text never rasterises it.
 */
#include "platform/render/font_face.h"

#include <hb-ft.h>

#include <cstring>

namespace eng {
namespace {
// 26.6 fixed point to whole pixels, rounding down and up.
int Floor26(FT_Pos v) {
    // Clearing the low six bits rounds towards minus infinity for negatives too: -70 becomes -128
    // and gives -2, where plain -70 / 64 would give -1.
    return int((v & -64) / 64);
}
int Ceil26(FT_Pos v) {
    return Floor26(v + 63);
}

// Prefers a full Unicode map, then any Unicode or symbol map, as the font files list them.
void ChooseUnicodeMap(FT_Face face) {
    // The 3/10 map reaches characters beyond the first 65,536, so it gets a pass of its own and
    // wins wherever the font lists it.
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 10) {
            FT_Set_Charmap(face, face->charmaps[i]);
            return;
        }
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
            (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
            FT_Set_Charmap(face, map);
            return;
        }
    }
}
}  // namespace

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, const std::string& path, int pixelSize,
                                         std::string& error) {
    std::unique_ptr<FontFace> font(new FontFace());
    if (FT_New_Face(library, path.c_str(), 0, &font->face_) != 0) {
        // Keeps the destructor, which runs on this return, from closing a face that never opened.
        font->face_ = nullptr;
        error = "cannot open " + path;
        return nullptr;
    }
    FT_Face face = font->face_;
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0) != 0) {
        error = "cannot set " + path + " to " + std::to_string(pixelSize) + " pixels";
        return nullptr;
    }
    ChooseUnicodeMap(face);
    const FT_Fixed scale = face->size->metrics.y_scale;
    font->ascent_ = Ceil26(FT_MulFix(face->ascender, scale));
    // The descender is negative, so rounding up moves it towards the baseline: -3.5 pixels becomes
    // -3.
    font->descent_ = Ceil26(FT_MulFix(face->descender, scale));
    font->height_ = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
    font->lineSkip_ = Ceil26(FT_MulFix(face->height, scale));
    font->shaper_ = hb_ft_font_create(face, nullptr);
    hb_ft_font_set_load_flags(font->shaper_, kLoadFlags);
    return font;
}

FontFace::~FontFace() {
    hb_buffer_destroy(buffer_);
    // The shaper was created without ownership of the face it uses, so it is destroyed first and
    // the face closed separately.
    if (shaper_ != nullptr) hb_font_destroy(shaper_);
    if (face_ != nullptr) FT_Done_Face(face_);
}

hb_buffer_t* FontFace::EmptyBuffer() {
    if (buffer_ == nullptr) buffer_ = hb_buffer_create();
    hb_buffer_reset(buffer_);
    return buffer_;
}

const GlyphBox& FontFace::Box(std::uint32_t glyph) {
    if (auto it = boxes_.find(glyph); it != boxes_.end()) return it->second;
    GlyphBox box;
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) == 0) {
        // Loading presets the box the rasteriser will fill, so layout needs no pixels.
        const FT_GlyphSlot slot = face_->glyph;
        box = {slot->bitmap_left, slot->bitmap_top, int(slot->bitmap.width), int(slot->bitmap.rows)};
        // If loading left no preset box, one is worked out from the outline's metrics, rounded
        // outwards across: a bearing of 70/64 and a width of 100/64 run from pixel 1 to 3, so
        // width is 2.
        if (box.left == 0 && box.top == 0 && box.width == 0 && box.rows == 0) {
            const FT_Glyph_Metrics& m = slot->metrics;
            const int minX = Floor26(m.horiBearingX), maxX = Ceil26(m.horiBearingX + m.width);
            const int maxY = Floor26(m.horiBearingY), minY = maxY - Ceil26(m.height);
            box = {minX, maxY, maxX - minX, maxY - minY};
        }
    }
    // Failed loads are cached as empty boxes and not retried. Map entries stay put, so returned
    // references survive later insertions.
    return boxes_[glyph] = box;
}

const GlyphCoverage& FontFace::Coverage(std::uint32_t glyph) {
    if (auto it = coverage_.find(glyph); it != coverage_.end()) return it->second;
    GlyphCoverage out;
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) == 0 &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        out.box = {slot->bitmap_left, slot->bitmap_top, int(bitmap.width), int(bitmap.rows)};
        if (out.box.width == 0) out.box.rows = 0;
        out.alpha.assign(std::size_t(out.box.width) * std::size_t(out.box.rows), 0);
        for (int row = 0; row < out.box.rows; ++row) {
            // Rows in the bitmap may be padded, so each is found by its pitch and packed to
            // exactly the box's width.
            const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            std::uint8_t* dst = out.alpha.data() + std::size_t(row) * std::size_t(out.box.width);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(dst, src, std::size_t(out.box.width));
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, leftmost in the high bit: x = 10 tests byte 1 with mask 0x20.
                for (int x = 0; x < out.box.width; ++x)
                    dst[x] = (src[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
            }
        }
    }
    return coverage_[glyph] = std::move(out);
}

}  // namespace eng
