/*
 * Keeps one static texture and a matching CPU surface per drawn sprite, keyed by asset pointer,
 * and rebuilds the pair when the asset's version moves on. Invalid sprites share one white square
 * made in the constructor. For returns pointers into the map, whose nodes stay put as other
 * sprites are added, and everything is freed with the object.
 */
#include "platform/render/sprite_textures.h"

#include <string>

#include "platform/core/log.h"

namespace eng {

SpriteTextures::SpriteTextures(SDL_Renderer* sdl, ScaledTextures& scaled) : sdl_(sdl), scaled_(scaled) {
    SDL_Texture* white =
        SDL_CreateTexture(sdl_, kFramePixelFormat, SDL_TEXTUREACCESS_STATIC, kWhiteSize, kWhiteSize);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kWhiteSize, kWhiteSize, 32, kFramePixelFormat);
    if (pixels) SDL_FillRect(pixels, nullptr, 0xffffffffu);
    // Both halves are needed; if either failed, the other is freed and white_ keeps a null
    // texture, which For turns into null.
    if (white && pixels) {
        SDL_UpdateTexture(white, nullptr, pixels->pixels, pixels->pitch);
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        white_ = {white, pixels, true};
    } else {
        if (white) SDL_DestroyTexture(white);
        SDL_FreeSurface(pixels);
    }
}

SpriteTextures::~SpriteTextures() {
    for (auto& [asset, e] : entries_)
        FreeTextureSource(e.source);
    FreeTextureSource(white_);
}

const TextureSource* SpriteTextures::For(const Sprite& sprite) {
    if (!sprite.valid()) return white_.texture ? &white_ : nullptr;
    const SpriteAsset* asset = sprite.asset();
    Entry& t = entries_[asset];
    if (t.source.texture != nullptr && t.version == asset->version) return &t.source;
    // A stale texture is released from scaled_ while it still exists, then freed.
    if (t.source.texture) {
        scaled_.Release(t.source.texture);
        FreeTextureSource(t.source);
    }
    t.version = asset->version;
    const Image& image = asset->image();
    const int w = image.width, h = image.height;
    t.source.texture = SDL_CreateTexture(sdl_, kFramePixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    t.source.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFramePixelFormat);
    // The entry stays without a texture, so the next call for this sprite tries again.
    if (t.source.texture == nullptr || t.source.pixels == nullptr) {
        Debug::LogError("Renderer: cannot make a texture for sprite " + asset->name + ": " + SDL_GetError());
        FreeTextureSource(t.source);
        return nullptr;
    }
    SDL_Surface* s = t.source.pixels;
    const std::uint8_t* p = image.rgba.data();
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x, p += 4) {
            // Straight RGBA bytes become one word with alpha on top: 255, 0, 0, 128 gives
            // 0x80FF0000. One pixel with alpha below 255 makes the whole picture not opaque.
            row[x] = Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
            opaque = opaque && p[3] == 255;
        }
    }
    t.source.opaque = opaque;
    SDL_UpdateTexture(t.source.texture, nullptr, s->pixels, s->pitch);
    SDL_SetTextureBlendMode(t.source.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.source.texture, SDL_ScaleModeLinear);
    return &t.source;
}

}  // namespace eng
