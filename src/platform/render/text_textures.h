// Rendered text runs by text, size, weight, wrap width and alignment. Text of past frames is let go once
// there are many, so counters that change every frame do not pile up.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/render/scaled_textures.h"
#include "platform/render/text_layout.h"

namespace eng {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // kept for stretching when drawn at another size than rendered
    int width = 0, height = 0;
    long long lastUsed = 0;
};

class TextTextures {
  public:
    TextTextures(SDL_Renderer* sdl, ScaledTextures& scaled) : sdl_(sdl), scaled_(scaled) {}
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Null when the text cannot be rendered (no font).
    const TextTexture* For(const std::string& text, int size, bool bold, int wrap, LineAlign align,
                           long long frame);
    void Trim(long long frame);

  private:
    struct Key {
        std::string text;
        int size;
        bool bold;
        int wrap;
        LineAlign align;
        bool operator<(const Key& o) const {
            return std::tie(size, bold, wrap, align, text) <
                   std::tie(o.size, o.bold, o.wrap, o.align, o.text);
        }
    };
    SDL_Renderer* sdl_;
    ScaledTextures& scaled_;
    std::map<Key, TextTexture> entries_;
};

}  // namespace eng
