#include "platform/render/text_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/render/texture_source.h"

namespace eng {
namespace {
int Floor26(long v) {
    return int((v & -64) / 64);
}

// One code point of UTF-8 and its length in bytes; a broken sequence counts one byte at a time.
std::uint32_t NextCodePoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    length = 1;
    if (extra < 0 || at + std::size_t(extra) >= text.size()) return 0xFFFD;
    std::uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (next & 0x3F);
    }
    length = std::size_t(extra) + 1;
    return c;
}

bool BreaksAfter(std::uint32_t c, bool wrapping) {
    if (!wrapping) return c == '\n';
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Every pixel of the surface is white; a glyph adds only its coverage to the alpha byte. Where antialiased
// edges of neighbours overlap their coverage bits combine, as in the pictures SDL_ttf drew before: never
// past full, and no pixel of old screenshots moves.
void Stamp(SDL_Surface& surface, const GlyphCoverage& glyph, int left, int top) {
    const int x0 = std::max(left, 0), x1 = std::min(left + glyph.box.width, surface.w);
    const int y0 = std::max(top, 0), y1 = std::min(top + glyph.box.rows, surface.h);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                     std::ptrdiff_t(y) * surface.pitch) +
                    x0;
        const std::uint8_t* src =
            glyph.alpha.data() + std::size_t(y - top) * std::size_t(glyph.box.width) + std::size_t(x0 - left);
        // Eight pixels a step: the bytes of a glyph row do not alias the surface, which a plain loop over
        // them cannot tell the compiler.
        int x = 0;
        for (; x + 8 <= x1 - x0; x += 8) {
            std::uint8_t a[8];
            std::memcpy(a, src + x, 8);
            for (int i = 0; i < 8; ++i)
                row[x + i] |= std::uint32_t(a[i]) << 24;
        }
        for (; x < x1 - x0; ++x)
            row[x] |= std::uint32_t(src[x]) << 24;
    }
}
}  // namespace

LineLayout LayOutLine(FontFace& font, std::string_view text, int fitWidth) {
    LineLayout out;
    hb_buffer_t* buffer = font.EmptyBuffer();
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
    hb_shape(font.shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    long x = 0, y = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = font.height();
    out.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const hb_glyph_position_t& p = positions[i];
        const PlacedGlyph placed{infos[i].codepoint, x + p.x_offset,
                                 y + long(font.ascent()) * 64 - p.y_offset};
        x += p.x_advance;
        y += p.y_advance;
        out.glyphs.push_back(placed);
        const GlyphBox& box = font.Box(placed.glyph);
        const int left = Floor26(placed.x) + box.left, top = Floor26(placed.y) - box.top;
        minX = std::min(minX, left);
        maxX = std::max(maxX, left + box.width);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top + box.rows);
        if (fitWidth > 0) {
            if (std::max(maxX, Floor26(x)) - minX > fitWidth) break;
            ++out.fitting;
        }
    }
    // The pen's end counts too, so that a line of spaces has a width.
    maxX = std::max(maxX, Floor26(x));
    out.xStart = minX < 0 ? -minX : 0;
    out.yStart = minY < 0 ? -minY : 0;
    out.width = maxX - minX;
    out.height = maxY - minY;
    return out;
}

std::vector<std::string_view> BreakLines(FontFace& font, std::string_view text, int wrap) {
    std::vector<std::string_view> lines;
    if (text.empty()) return {text};
    const bool wrapping = wrap > 0;
    std::size_t at = 0;
    do {
        const std::size_t start = at;
        int most = LayOutLine(font, text.substr(at), wrap).fitting;
        if (wrapping && most == 0) most = 1;
        std::size_t afterBreak = std::string_view::npos, end = std::string_view::npos;
        int taken = 0;
        while (at < text.size()) {
            std::size_t length = 1;
            const std::uint32_t c = NextCodePoint(text, at, length);
            at += length;
            ++taken;
            if (BreaksAfter(c, wrapping)) {
                afterBreak = at;
                if (c == '\n' || c == '\r') {
                    end = at - 1;
                    break;
                }
            }
            if (taken == most) break;
        }
        if (afterBreak != std::string_view::npos && at < text.size()) at = afterBreak;
        lines.push_back(text.substr(start, std::min(end, at) - start));
    } while (at < text.size());
    return lines;
}

SDL_Surface* RenderText(FontFace& font, std::string_view text, int wrap, LineAlign align) {
    const LineLayout whole = LayOutLine(font, text);
    if (whole.width == 0) return nullptr;
    const std::vector<std::string_view> lines = BreakLines(font, text, wrap);
    int width = whole.width;
    if (wrap <= 0 && lines.size() > 1) {
        width = 0;
        for (std::string_view line : lines)
            width = std::max(width, LayOutLine(font, line).width);
    } else if (wrap > 0) {
        // Aligned text keeps the whole wrap width to align in, even on one line.
        width = lines.size() > 1 || align != LineAlign::Left ? wrap : std::min(wrap, width);
    }
    const int lineSkip = font.lineSkip();
    const int height = std::max(whole.height, lineSkip) + lineSkip * int(lines.size() - 1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFramePixelFormat);
    if (surface == nullptr) return nullptr;
    // Filled with plain stores, not by SDL_FillRect, whose streaming stores send the pixels out to memory
    // just before every glyph reads them back.
    for (int y = 0; y < height; ++y)
        SDL_memset4(static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch,
                    0x00FFFFFFu, std::size_t(width));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineLayout line = LayOutLine(font, lines[i]);
        const int shift = align == LineAlign::Right ? width - line.width
                          // Halved apart, so that odd widths round as the text always has.
                          : align == LineAlign::Center ? width / 2 - line.width / 2
                                                       : 0;
        const int x0 = line.xStart + std::max(shift, 0), y0 = line.yStart + int(i) * lineSkip;
        for (const PlacedGlyph& g : line.glyphs) {
            const GlyphCoverage& coverage = font.Coverage(g.glyph);
            Stamp(*surface, coverage, x0 + Floor26(g.x) + coverage.box.left,
                  y0 + Floor26(g.y) - coverage.box.top);
        }
    }
    return surface;
}

}  // namespace eng
