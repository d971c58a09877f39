// The textures of the pictures drawn so far, remade when a picture's pixels change, and a white picture for
// quads without one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/scaled_textures.h"
#include "platform/render/sprite.h"
#include "platform/render/texture_source.h"

namespace eng {

class SpriteTextures {
  public:
    // Big enough that cropping a solid quad to a fraction of a texel never loses it.
    static constexpr int kWhiteSize = 64;

    SpriteTextures(SDL_Renderer* sdl, ScaledTextures& scaled);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Null when there is no texture for it.
    const TextureSource* For(const Sprite& sprite);

  private:
    struct Entry {
        TextureSource source;
        std::uint32_t version = 0;
    };
    SDL_Renderer* sdl_;
    ScaledTextures& scaled_;
    TextureSource white_;
    std::unordered_map<const SpriteAsset*, Entry> entries_;
};

}  // namespace eng
