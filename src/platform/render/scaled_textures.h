// Stretched copies of pictures, by source texture, source rectangle and output size. The software renderer
// scales a copy by stretching the source into a temporary picture and blending that 1:1, every time; a
// picture drawn again at the same size is stretched once here, the same way, and then copied 1:1: the same
// pixels for less work.
#pragma once

#include <SDL.h>

#include <map>
#include <tuple>

#include "platform/render/texture_source.h"

namespace eng {

class ScaledTextures {
  public:
    explicit ScaledTextures(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~ScaledTextures();
    ScaledTextures(const ScaledTextures&) = delete;
    ScaledTextures& operator=(const ScaledTextures&) = delete;

    // The part `src` of `s` stretched to w × h. Null the first time a size is asked for (animated sizes
    // would only fill the cache) or when it cannot be made; the caller checks that stretching ahead gives
    // SDL's pixels.
    const TextureSource* Get(const TextureSource& s, const SDL_Rect& src, int w, int h, long long frame);
    // Forgets the stretched copies of a texture about to go.
    void Release(SDL_Texture* source);
    // Lets go of copies unused for a while once there are many or they are large.
    void Trim(long long frame);

  private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    struct Entry {
        TextureSource source;
        int uses = 0;
        long long lastUsed = 0;
    };
    static long long Area(const Key& k) { return static_cast<long long>(std::get<5>(k)) * std::get<6>(k); }

    SDL_Renderer* sdl_;
    std::map<Key, Entry> entries_;
    long long pixels_ = 0;
};

}  // namespace eng
