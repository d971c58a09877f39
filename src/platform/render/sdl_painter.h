// Turns a draw list into pixels on an SDL renderer: projection, clipping, sliced and filled quads, radial
// fills, text. On SDL's software renderer it keeps pre-stretched pictures, skips blending for opaque ones
// and, when it owns the frame's surface, blends tinted 1:1 copies itself (tinted_blend.h).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/quad_pieces.h"
#include "platform/render/scaled_textures.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_textures.h"
#include "platform/render/text_textures.h"
#include "platform/render/video.h"

namespace eng {

class SdlPainter {
  public:
    // `frame` is the surface the renderer draws into when it is ours to write (offscreen), else null.
    SdlPainter(SDL_Renderer* sdl, SDL_Surface* frame, const OffscreenSettings& settings);
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void Paint(const DrawList& list, const FrameView& view, const Letterbox& box);
    // The rectangle's pixels as RGBA, rows from the top.
    Image Read(const PixelRect& rect) const;

  private:
    void ClearIfPending();
    void DrawQuad(const QuadDraw& q);
    void DrawRadial(const QuadDraw& q, SDL_Texture* tex, Vec2 c, float w, float h);
    void DrawText(const TextDraw& t);
    const TextureSource* ScaledFor(const TextureSource& s, const SDL_Rect& src, const SDL_Rect& out);
    bool CopyToFrame(const TextureSource& s, const SDL_Rect& src, const SDL_Rect& out, SDL_Color tint,
                     bool plain);
    void Copy(const TextureSource& s, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint);
    SDL_Rect SetClip(const std::optional<Rect>& clip);

    Vec2 ToOutput(Vec2 screen) const { return box_.ScreenToWindow(screen); }
    Vec2 WorldToScreen(Vec2 p) const;
    // The space's units to output pixels.
    float OutputScale(DrawSpace space) const {
        return space == DrawSpace::World ? view_.unit * box_.scale : box_.scale;
    }
    Vec2 CenterToOutput(DrawSpace space, Vec2 p) const {
        return ToOutput(space == DrawSpace::World ? WorldToScreen(p) : p);
    }

    SDL_Renderer* sdl_;
    SDL_Surface* frame_;
    OffscreenSettings settings_;
    // SDL's software renderer: scaled copies are kept pre-stretched and opaque ones skip blending.
    bool software_ = false;
    // The SDL in use blends tinted copies with the arithmetic of BlendTintedPixel (so up to 2.26; later
    // versions round differently).
    bool sdlBlendKnown_ = false;
    ScaledTextures scaled_;
    SpriteTextures sprites_;
    TextTextures texts_;
    long long frames_ = 0;

    // The frame being drawn.
    FrameView view_;
    Letterbox box_;
    SDL_Rect viewport_{};
    SDL_Rect clipRect_{};  // as last set on the renderer
    int outputWidth_ = 0, outputHeight_ = 0;
    // The frame's clear, held back until something is drawn: a first picture that covers the whole frame
    // opaquely and untinted (a full-screen background) makes it needless, and in software it costs a pass
    // over every pixel.
    bool clearPending_ = false;
    SDL_Color clearColor_{0, 0, 0, 255};
};

}  // namespace eng
