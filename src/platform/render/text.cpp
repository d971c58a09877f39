#include "platform/render/text.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/font_cache.h"

namespace eng {
namespace {
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMinSize = 1, kMaxSize = 400;

// SDL_ttf opens every font in the one FreeType library of the process, which must not start, stop, open
// or close faces on two threads at once; the faces themselves belong to one world each.
std::mutex g_freeTypeLock;
}  // namespace

FontCache& FontCache::Of(World& world) {
    return world.Room<FontCache>();
}

FontCache& FontCache::Shared() {
    return Of(World::Current());
}

FontCache::~FontCache() {
    std::lock_guard lock(g_freeTypeLock);
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
}

bool FontCache::Init() {
    if (initialised_) return true;
    if (failed_) return false;
    std::lock_guard lock(g_freeTypeLock);
    if (TTF_Init() != 0) {
        failed_ = true;
        Debug::LogError(std::string("Fonts: cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    initialised_ = true;
    return true;
}

int FontCache::ClampSize(float pixelSize) {
    return std::clamp(int(std::lround(pixelSize)), kMinSize, kMaxSize);
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
    if (!Init()) return nullptr;
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    {
        std::lock_guard lock(g_freeTypeLock);
        font = TTF_OpenFont(bold ? kBold : kRegular, pixelSize);
    }
    if (font == nullptr) {
        if (!failed_)
            Debug::LogError(std::string("Fonts: cannot open ") + (bold ? kBold : kRegular) + ": " +
                            TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

bool Fonts::Available() {
    return FontCache::Shared().Get(16, false) != nullptr && FontCache::Shared().Get(16, true) != nullptr;
}

Vec2 Fonts::Measure(std::string_view text, float pixelSize, bool bold) {
    TTF_Font* font = FontCache::Shared().Get(FontCache::ClampSize(pixelSize), bold);
    if (font == nullptr || text.empty()) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    float scale = pixelSize / float(FontCache::ClampSize(pixelSize));
    return {float(widest) * scale,
            float(TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font)) * scale};
}

float Fonts::LineHeight(float pixelSize, bool bold) {
    TTF_Font* font = FontCache::Shared().Get(FontCache::ClampSize(pixelSize), bold);
    if (font == nullptr) return 0;
    return float(TTF_FontLineSkip(font)) * pixelSize / float(FontCache::ClampSize(pixelSize));
}

}  // namespace eng
