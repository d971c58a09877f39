/*
 * Opens font faces on demand, one per whole pixel size and weight, and measures text with them.
 * The cache belongs to a world, and the static Fonts calls use that of the current world. FreeType
 * starts with the first face needed. Requested sizes are rounded and clamped to find a face, and
 * its metrics are then scaled back to the size asked for.
 */
#include "platform/render/text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/font_cache.h"
#include "platform/render/text_layout.h"

namespace eng {
namespace {
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMinSize = 1, kMaxSize = 400;
}  // namespace

FontCache& FontCache::Of(World& world) {
    return world.Room<FontCache>();
}

FontCache& FontCache::Shared() {
    return Of(World::Current());
}

FontCache::~FontCache() {
    // Faces were opened from the library, so they must go before it.
    fonts_.clear();
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool FontCache::Init() {
    if (library_ != nullptr) return true;
    // A failed start is not tried again.
    if (failed_) return false;
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        failed_ = true;
        Debug::LogError("Fonts: cannot start FreeType");
        return false;
    }
    return true;
}

int FontCache::ClampSize(float pixelSize) {
    // 0.3 gives 1, 20.4 gives 20 and 1000 gives 400.
    return std::clamp(int(std::lround(pixelSize)), kMinSize, kMaxSize);
}

FontFace* FontCache::Get(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    if (!Init()) return nullptr;
    std::string error;
    std::unique_ptr<FontFace> font = FontFace::Open(library_, bold ? kBold : kRegular, pixelSize, error);
    if (font == nullptr) {
        // A face that fails to open is not stored, so later calls try again; with the library
        // running, failed_ only keeps the error from being logged twice.
        if (!failed_) Debug::LogError("Fonts: " + error);
        failed_ = true;
        return nullptr;
    }
    return (fonts_[key] = std::move(font)).get();
}

bool Fonts::Available() {
    return FontCache::Shared().Get(16, false) != nullptr && FontCache::Shared().Get(16, true) != nullptr;
}

Vec2 Fonts::Measure(std::string_view text, float pixelSize, bool bold) {
    FontFace* font = FontCache::Shared().Get(FontCache::ClampSize(pixelSize), bold);
    if (font == nullptr || text.empty()) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The <= lets a trailing newline count as an empty last line: "a\n" has two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, LayOutLine(*font, text.substr(start, end - start)).width);
        ++lines;
        start = end + 1;
    }
    // Undoes the rounding and clamping: at 20.4 the face is 20 and the scale 1.02, so 100 pixels
    // measure as 102.
    float scale = pixelSize / float(FontCache::ClampSize(pixelSize));
    return {float(widest) * scale, float(font->height() + (lines - 1) * font->lineSkip()) * scale};
}

float Fonts::LineHeight(float pixelSize, bool bold) {
    FontFace* font = FontCache::Shared().Get(FontCache::ClampSize(pixelSize), bold);
    if (font == nullptr) return 0;
    return float(font->lineSkip()) * pixelSize / float(FontCache::ClampSize(pixelSize));
}

}  // namespace eng
