/*
 * Paint stores the view, letterbox and viewport for the frame, then walks the sorted list and
 * sends each entry to DrawQuad or DrawText, which project it to output pixels and set the clip.
 * Upright, unmirrored pictures go through Copy, which tries a pre-stretched picture and a direct
 * write into the frame before it falls back to SDL; turned, mirrored and radial ones go to SDL at
 * once. The background clear may be held back, so each path that draws must call ClearIfPending or
 * prove that it overwrites the whole output.
 */
#include "platform/render/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/font_cache.h"
#include "platform/render/radial_fill.h"

namespace eng {
namespace {

Uint8 Channel(float v) {
    return Uint8(std::lround(mathf::Clamp01(v) * 255.f));
}

SDL_Color ToSdl(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* sdl, SDL_Surface* frame, const OffscreenSettings& settings)
    : sdl_(sdl),
      frame_(frame),
      settings_(settings),
      scaled_(sdl),
      sprites_(sdl, scaled_),
      texts_(sdl, scaled_) {
    // If the query fails, software_ stays false and drawing goes through plain SDL calls, without
    // the pre-stretched pictures or direct writes.
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_version linked{};
    SDL_GetVersion(&linked);
    sdlBlendKnown_ = linked.major == 2 && linked.minor <= 26;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Can run after SetClip, since SDL_RenderClear ignores the clip rectangle. Lowering the flag makes
// repeated calls in a frame free.
void SdlPainter::ClearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(sdl_);
}

// The eye lands in the middle of the logical screen and y still points up; ToOutput turns it over.
// With a 540 × 960 screen, the eye at (0, 0) and a unit of 96, the point (1, 2) becomes (366,
// 672).
Vec2 SdlPainter::WorldToScreen(Vec2 p) const {
    return {float(box_.logicalWidth) / 2 + (p.x - view_.eye.x) * view_.unit,
            float(box_.logicalHeight) / 2 + (p.y - view_.eye.y) * view_.unit};
}

// Clips have y up and the output has y down, so the top-left corner comes from y + height. The
// result is cut to the viewport to keep drawing out of the bars. An empty overlap becomes a 0 × 0
// rectangle, because passing null to SDL would turn clipping off.
SDL_Rect SdlPainter::SetClip(const std::optional<Rect>& clip) {
    SDL_Rect r = viewport_;
    if (clip) {
        Vec2 a = ToOutput({clip->x, clip->y + clip->height});
        Vec2 b = ToOutput({clip->x + clip->width, clip->y});
        SDL_Rect c{int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
                   int(std::ceil(b.y - a.y))};
        if (!SDL_IntersectRect(&r, &c, &r)) r = {0, 0, 0, 0};
    }
    SDL_RenderSetClipRect(sdl_, &r);
    clipRect_ = r;
    return r;
}

// Null when stretching ahead would not give SDL's pixels (a source rectangle off the picture, or a copy cut
// by a clip rectangle, which SDL clips before stretching).
const TextureSource* SdlPainter::ScaledFor(const TextureSource& s, const SDL_Rect& src, const SDL_Rect& out) {
    if (!software_ || s.pixels == nullptr || out.w <= 0 || out.h <= 0) return nullptr;
    // A copy at its own size needs no stretching; Copy then uses the source itself for the 1:1
    // path.
    if (out.w == src.w && out.h == src.h) return nullptr;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > s.pixels->w ||
        src.y + src.h > s.pixels->h)
        return nullptr;
    // A copy reaching off the output is stretched whole by SDL and then clipped, as here.
    bool offOutput = out.x < 0 || out.y < 0 || out.x + out.w > outputWidth_ || out.y + out.h > outputHeight_;
    bool insideClip = out.x >= clipRect_.x && out.y >= clipRect_.y &&
                      out.x + out.w <= clipRect_.x + clipRect_.w &&
                      out.y + out.h <= clipRect_.y + clipRect_.h;
    if (!offOutput && !insideClip) return nullptr;
    return scaled_.Get(s, src, out.w, out.h, frames_);
}

// A 1:1 copy into the offscreen frame: tinted and blended, or (`plain`) an untinted opaque picture copied as
// it is. False when the frame is not ours to write (a window's renderer) or SDL's arithmetic may differ.
// Pictures and frame are in kFramePixelFormat, as they are made.
bool SdlPainter::CopyToFrame(const TextureSource& s, const SDL_Rect& src, const SDL_Rect& out, SDL_Color tint,
                             bool plain) {
    if (frame_ == nullptr || !settings_.ownBlend || !software_ || !sdlBlendKnown_ || s.pixels == nullptr)
        return false;
    // The pixels are read straight from the surface's memory, so the source rectangle has to lie
    // wholly inside the picture.
    if (src.x < 0 || src.y < 0 || src.x + src.w > s.pixels->w || src.y + src.h > s.pixels->h) return false;
    SDL_Rect r;
    // Nothing is visible, which counts as done: true keeps Copy from drawing it again through SDL,
    // and a pending clear stays pending.
    if (!SDL_IntersectRect(&out, &clipRect_, &r)) return true;
    // Has to come before ClearIfPending, which then finds nothing to do. A tinted picture does not
    // qualify, because blending reads the pixels underneath.
    if (plain && r.x == 0 && r.y == 0 && r.w == outputWidth_ && r.h == outputHeight_)
        clearPending_ = false;  // every pixel is overwritten
    ClearIfPending();
    // Earlier commands must reach the frame first.
    SDL_RenderFlush(sdl_);
    // The pitch is in bytes, so the row is found on a byte pointer and the column is added on a
    // pixel pointer. Where the left side is cut off, the source moves along with it: out.x = -10
    // with src.x = 0 gives r.x = 0 and starts reading at column 10.
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels->pixels) +
                                                       (src.y + r.y - out.y) * s.pixels->pitch) +
                       (src.x + r.x - out.x);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) + r.y * frame_->pitch) + r.x;
    if (plain) {
        // Rows are copied one by one because the two surfaces may have different pitches.
        for (int y = 0; y < r.h; ++y)
            std::memcpy(reinterpret_cast<Uint8*>(to) + y * frame_->pitch,
                        reinterpret_cast<const Uint8*>(from) + y * s.pixels->pitch, std::size_t(r.w) * 4);
    } else {
        BlendTintedRows(from, s.pixels->pitch, to, frame_->pitch, r.w, r.h,
                        Tint{tint.r, tint.g, tint.b, tint.a}, settings_.blendPath);
    }
    return true;
}

// Copies part of a picture to output pixels, tinted. Opaque pictures skip blending, which would give the
// same pixels at a high price in software.
void SdlPainter::Copy(const TextureSource& s, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint) {
    // Where the software renderer puts the copy: it truncates.
    SDL_Rect out{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    const TextureSource* scaled = ScaledFor(s, src, out);
    // A tint alpha below 255 makes even an opaque picture translucent, so it has to be blended.
    bool opaque = software_ && s.opaque && tint.a == 255;
    bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    // An opaque picture comes out the same blended or not, so tinted ones all go the same way.
    if (tinted || opaque) {
        bool plain = !tinted;
        // A stretched copy is read whole from its own corner, as its size equals that of out.
        // Without one, the source qualifies only if it is already 1:1. Untinted pictures with
        // transparency do not come here and are blended by SDL.
        if (scaled) {
            if (CopyToFrame(*scaled, {0, 0, out.w, out.h}, out, tint, plain)) return;
        } else if (src.w == out.w && src.h == out.h && CopyToFrame(s, src, out, tint, plain)) {
            return;
        }
    }
    ClearIfPending();
    SDL_Texture* tex = scaled ? scaled->texture : s.texture;
    // Modulation and blend mode stay on a texture between draws, and one picture may be drawn with
    // many tints, so all three are set for each copy.
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The stretched texture was made for the truncated size, so it goes to the whole-pixel
    // rectangle; an ordinary copy keeps its fractional position and size.
    if (scaled)
        SDL_RenderCopy(sdl_, tex, nullptr, &out);
    else
        SDL_RenderCopyF(sdl_, tex, &src, &dst);
}

// Builds the quad as pieces in its own frame, with the origin at its centre, y up, lengths in
// output pixels and source coordinates in texels. The pieces are sliced, cropped to the fill and
// then to the clip, and only after that mirrored, turned and placed. The crops rely on this order,
// since they work on unmirrored, upright pieces.
void SdlPainter::DrawQuad(const QuadDraw& q) {
    if (q.space == DrawSpace::World && !view_.haveCamera) return;
    if (q.fillAmount <= 0 || q.color.a <= 0) return;
    const TextureSource* source = sprites_.For(q.sprite);
    if (source == nullptr) return;
    SDL_Texture* tex = source->texture;
    float k = OutputScale(q.space);
    float w = q.size.x * k, h = q.size.y * k;
    if (w <= 0 || h <= 0) return;
    Vec2 c = CenterToOutput(q.space, q.center);
    float tw = SpriteTextures::kWhiteSize, th = SpriteTextures::kWhiteSize;
    if (q.sprite.valid()) {
        tw = float(q.sprite.asset()->width);
        th = float(q.sprite.asset()->height);
    }
    SDL_Rect clip = SetClip(q.clip);

    // A partial radial fill is drawn as triangles and is not sliced. At an amount of 1 or more the
    // whole quad shows, so it takes the ordinary path below.
    if (q.fillMethod == FillMethod::Radial360 && q.fillAmount < 1) {
        DrawRadial(q, tex, c, w, h);
        return;
    }

    std::vector<Piece> pieces;
    if (q.sliced && q.sprite.valid() && q.sprite.asset()->border != std::array<int, 4>{}) {
        // Output pixels per border texel. A positive sliceScale decides; otherwise a world quad
        // uses the sprite's density, so k = 100 with 50 pixels per unit gives 2, and a screen quad
        // shows one texel as one logical pixel.
        float borderScale = q.sliceScale > 0              ? q.sliceScale * k
                            : q.space == DrawSpace::World ? k / q.sprite.pixelsPerUnit()
                                                          : k;
        pieces = SlicePieces(w, h, tw, th, q.sprite.asset()->border, borderScale);
    } else {
        pieces.push_back({-w / 2, -h / 2, w / 2, h / 2, 0, 0, tw, th});
    }
    if (q.fillAmount < 1) CropToFill(pieces, w, h, q.fillMethod, q.fillOrigin, mathf::Clamp01(q.fillAmount));

    // Whole turns such as 360 or -720 count as upright and keep the cheaper path.
    bool turned = std::abs(std::fmod(q.rotation, 360.f)) > 1e-3f;
    if (q.clip && !turned) {
        // The software renderer clips a scaled blit in whole source texels, which can drop a small picture
        // altogether: crop the pieces to the clip ourselves, in the quad's own frame.
        float x0 = float(clip.x) - c.x, x1 = float(clip.x + clip.w) - c.x;
        float y0 = c.y - float(clip.y + clip.h), y1 = c.y - float(clip.y);
        // The pieces are mirrored after this crop, so the clip range is mirrored beforehand: with
        // flipX, -10..30 becomes -30..10. The pair holds both values before either variable is
        // overwritten.
        if (q.flipX) std::tie(x0, x1) = std::pair(-x1, -x0);
        if (q.flipY) std::tie(y0, y1) = std::pair(-y1, -y0);
        Crop(pieces, x0, y0, x1, y1);
    }

    SDL_Color tint = ToSdl(q.color);
    float rad = q.rotation * mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    for (const Piece& p : pieces) {
        // A mirrored quad shows each piece at the mirrored place.
        float x0 = q.flipX ? -p.x1 : p.x0, x1 = q.flipX ? -p.x0 : p.x1;
        float y0 = q.flipY ? -p.y1 : p.y0, y1 = q.flipY ? -p.y0 : p.y1;
        float lx = (x0 + x1) / 2, ly = (y0 + y1) / 2;
        // The turn is counterclockwise in the y-up frame, and y is subtracted because output rows
        // run down. At 90 degrees a piece centred at (10, 0) lands 10 pixels above the quad's
        // centre.
        Vec2 center{c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
        float pw = x1 - x0, ph = y1 - y0;
        SDL_FRect dst{center.x - pw / 2, center.y - ph / 2, pw, ph};
        // A narrow crop can round to no texels at all, so at least one is kept: u from 3.2 to 3.6
        // gives column 3 and width 1.
        SDL_Rect src{int(std::lround(p.u0)), int(std::lround(p.v0)),
                     std::max(1, int(std::lround(p.u1 - p.u0))), std::max(1, int(std::lround(p.v1 - p.v0)))};
        if (turned || flip != 0) {
            SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(tex, tint.a);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            ClearIfPending();
            // SDL turns clockwise for positive angles, hence the minus. The null centre makes each
            // piece turn about its own middle, which has already been moved to its turned place.
            SDL_RenderCopyExF(sdl_, tex, &src, &dst, -double(q.rotation), nullptr, SDL_RendererFlip(flip));
        } else {
            Copy(*source, src, dst, tint);
        }
    }
}

// Draws the swept part as a fan of triangles around the quad's centre: 5 rim points give 4
// triangles and 12 vertices, and fewer than 2 points give none.
void SdlPainter::DrawRadial(const QuadDraw& q, SDL_Texture* tex, Vec2 c, float w, float h) {
    std::vector<Vec2> rim = RadialRim(q.fillOrigin, q.fillAmount, q.fillClockwise);
    float rad = q.rotation * mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    SDL_Color color = ToSdl(q.color);
    auto vertex = [&](Vec2 uv) {
        float lx = (uv.x - 0.5f) * w, ly = (uv.y - 0.5f) * h;
        // Mirroring moves the positions but not the texture coordinates, so picture and sweep are
        // mirrored together.
        if (q.flipX) lx = -lx;
        if (q.flipY) ly = -ly;
        SDL_Vertex v;
        v.position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
        v.color = color;
        // The rim has y up while texture rows run down, so v is turned over.
        v.tex_coord = {uv.x, 1 - uv.y};
        return v;
    };
    std::vector<SDL_Vertex> verts;
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        verts.push_back(vertex({0.5f, 0.5f}));
        verts.push_back(vertex(rim[i]));
        verts.push_back(vertex(rim[i + 1]));
    }
    // The tint travels in the vertex colours, so the texture's own modulation is set back to
    // neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ClearIfPending();
    SDL_RenderGeometry(sdl_, tex, verts.data(), int(verts.size()), nullptr, 0);
}

void SdlPainter::DrawText(const TextDraw& t) {
    if (t.space == DrawSpace::World && !view_.haveCamera) return;
    if (t.text.empty() || t.color.a <= 0) return;
    float k = OutputScale(t.space);
    float px = t.fontSize * k;
    if (px < 1) return;
    int size = FontCache::ClampSize(px);
    // The text is made at a whole, clamped font size and scaled by the remainder: 30 wanted pixels
    // with a size of 24 gives a stretch of 1.25.
    float stretch = px / float(size);
    Vec2 lo = CenterToOutput(t.space, {t.rect.x, t.rect.y + t.rect.height});  // top-left in output
    float rw = t.rect.width * k, rh = t.rect.height * k;
    // The alignment counts along rows of three from the top left: 5 gives column 2 and row 1,
    // which is right-aligned and vertically centred.
    int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
    LineAlign align = col == 0 ? LineAlign::Left : col == 1 ? LineAlign::Center : LineAlign::Right;
    // The wrap width is measured before stretching: 300 output pixels at a stretch of 1.25 wrap at
    // 240. Zero stands for no wrapping.
    int wrap = t.wrap && rw > 0 ? int(rw / stretch) : 0;
    const TextTexture* tex = texts_.For(t.text, size, t.bold, wrap, align, frames_);
    if (tex == nullptr) return;
    float w = float(tex->width) * stretch, h = float(tex->height) * stretch;
    // Text larger than its rectangle is not shrunk. When centred it sticks out equally on both
    // sides: a width of 140 in 100 starts 20 pixels left of the rectangle.
    float x = col == 0 ? lo.x : col == 1 ? lo.x + (rw - w) / 2 : lo.x + rw - w;
    float y = row == 0 ? lo.y : row == 1 ? lo.y + (rh - h) / 2 : lo.y + rh - h;
    SetClip(t.clip);
    SDL_FRect dst{x, y, w, h};
    Copy(TextureSource{tex->texture, tex->pixels, false}, SDL_Rect{0, 0, tex->width, tex->height}, dst,
         ToSdl(t.color));
}

void SdlPainter::Paint(const DrawList& list, const FrameView& view, const Letterbox& box) {
    ++frames_;
    view_ = view;
    box_ = box;
    const PixelRect v = PixelRect::Viewport(box);
    viewport_ = {v.x, v.y, v.w, v.h};
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_GetRendererOutputSize(sdl_, &outputWidth_, &outputHeight_);
    // Bars only when the output's shape differs. Opaque fills need no blending, which is slow in software.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    const SDL_Color background{Channel(view.background.r), Channel(view.background.g),
                               Channel(view.background.b), 255};
    // With bars the output needs two colours, so it is painted at once, black first and then the
    // viewport. Only a viewport that fills the output can have its clear held back.
    if (viewport_.x > 0 || viewport_.y > 0 || viewport_.w < outputWidth_ || viewport_.h < outputHeight_) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_SetRenderDrawColor(sdl_, background.r, background.g, background.b, 255);
        SDL_RenderFillRect(sdl_, &viewport_);
    } else {
        clearColor_ = background;
        clearPending_ = true;
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);

    bool first = true;
    for (const DrawList::Entry& e : list.Sorted()) {
        // Only the first thing drawn can spare the clear.
        if (!first) ClearIfPending();
        first = false;
        if (e.kind == DrawList::Kind::Quad)
            DrawQuad(list.quads()[e.index]);
        else
            DrawText(list.texts()[e.index]);
    }
    // Gives the background to a frame with an empty list, or one whose only entry returned without
    // drawing.
    ClearIfPending();
    SDL_RenderSetClipRect(sdl_, nullptr);

    // Trimming waits until drawing is over, because Copy works with pointers into the cached
    // entries.
    texts_.Trim(frames_);
    scaled_.Trim(frames_);
}

Image SdlPainter::Read(const PixelRect& rect) const {
    if (rect.w <= 0 || rect.h <= 0) return {};
    Image image(rect.w, rect.h);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(sdl_, nullptr);
    // The row length is width × 4 bytes, so the rows lie packed in the image: 2160 bytes for a
    // width of 540.
    if (SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
        Debug::LogError(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return image;
}

}  // namespace eng
