// A picture to copy from: its texture and, for stretching ahead of time and for our own blend, the same
// pixels in a surface. Internal to the SDL side of the room.
#pragma once

#include <SDL.h>

namespace eng {

// The software renderer's fast blitters (tint and blend) work on this layout; others take a slow generic
// path. Every picture, text, stretched copy and offscreen frame is made in it, so nothing asks a surface
// for its layout: SDL shares one description of a layout among all threads, guarded by a lock of its own
// that ThreadSanitizer cannot see.
constexpr Uint32 kFramePixelFormat = SDL_PIXELFORMAT_ARGB8888;

struct TextureSource {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    bool opaque = false;  // no pixel below full alpha
};

inline void FreeTextureSource(TextureSource& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_FreeSurface(s.pixels);
    s = {};
}

}  // namespace eng
