/*
 * Keeps a map from source texture, source rectangle and output size to a stretched copy, held both
 * as a surface and as a texture. Get makes the copy on the second request, Trim drops entries not
 * requested lately once the map is large, and Release drops those of one source texture. pixels_
 * is the summed area of the entries that hold a texture, so these three adjust it with each copy
 * made or dropped.
 */
#include "platform/render/scaled_textures.h"

#include <climits>
#include <vector>

namespace eng {
namespace {
// Pixels of stretched pictures kept before unused ones are let go (32 MB).
constexpr long long kPixelBudget = 8'000'000;
}  // namespace

ScaledTextures::~ScaledTextures() {
    for (auto& [key, e] : entries_)
        FreeTextureSource(e.source);
}

const TextureSource* ScaledTextures::Get(const TextureSource& s, const SDL_Rect& src, int w, int h,
                                         long long frame) {
    const Key key{s.texture, src.x, src.y, src.w, src.h, w, h};
    Entry& e = entries_[key];
    e.lastUsed = frame;
    if (e.source.texture) return &e.source;
    // The first request only raises uses to 1. A failed attempt leaves the entry without a
    // texture, so the next request tries again.
    if (++e.uses < 2) return nullptr;
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFramePixelFormat);
    if (stretched == nullptr) return nullptr;
    SDL_Rect from = src;
    SDL_Texture* tex = nullptr;
    if (SDL_SoftStretchLinear(s.pixels, &from, stretched, nullptr) == 0)
        tex = SDL_CreateTexture(sdl_, kFramePixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex == nullptr) {
        SDL_FreeSurface(stretched);
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, stretched->pixels, stretched->pitch);
    e.source = {tex, stretched, s.opaque};
    pixels_ += Area(key);
    return &e.source;
}

void ScaledTextures::Release(SDL_Texture* source) {
    // The texture leads the key and INT_MIN is the lowest value for the rest, so this finds the
    // texture's first entry and its others follow directly.
    auto it = entries_.lower_bound(Key{source, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
    while (it != entries_.end() && std::get<0>(it->first) == source) {
        if (it->second.source.texture) pixels_ -= Area(it->first);
        FreeTextureSource(it->second.source);
        it = entries_.erase(it);
    }
}

void ScaledTextures::Trim(long long frame) {
    if (entries_.size() <= 256 && pixels_ <= kPixelBudget) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // At frame 100 an entry last used at 41 stays and one last used at 40 goes, even if the
        // budget is still exceeded afterwards.
        if (frame - it->second.lastUsed < 60) {
            ++it;
            continue;
        }
        if (it->second.source.texture) pixels_ -= Area(it->first);
        FreeTextureSource(it->second.source);
        it = entries_.erase(it);
    }
}

}  // namespace eng
