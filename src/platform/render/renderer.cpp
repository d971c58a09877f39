#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PENTASHOT_BLEND_AVX2 1
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/font_cache.h"

namespace eng {

// --- letterbox

Letterbox Letterbox::Fit(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight) {
    Letterbox b;
    b.logicalWidth = std::max(logicalWidth, 1);
    b.logicalHeight = std::max(logicalHeight, 1);
    if (windowWidth <= 0 || windowHeight <= 0) return b;
    b.scale =
        std::min(float(windowWidth) / float(b.logicalWidth), float(windowHeight) / float(b.logicalHeight));
    b.offset = {(float(windowWidth) - float(b.logicalWidth) * b.scale) / 2,
                (float(windowHeight) - float(b.logicalHeight) * b.scale) / 2};
    return b;
}

Vec2 Letterbox::WindowToScreen(Vec2 window) const {
    return {(window.x - offset.x) / scale, float(logicalHeight) - (window.y - offset.y) / scale};
}

Vec2 Letterbox::ScreenToWindow(Vec2 screen) const {
    return {offset.x + screen.x * scale, offset.y + (float(logicalHeight) - screen.y) * scale};
}

bool Letterbox::Inside(Vec2 window) const {
    Vec2 s = WindowToScreen(window);
    return s.x >= 0 && s.y >= 0 && s.x < float(logicalWidth) && s.y < float(logicalHeight);
}

// --- renderer

namespace {

// SDL 2's tinted blend of one ARGB pixel over another (its generic modulate-and-blend blitter for ARGB8888):
// modulate, premultiply, blend, each rounding down.
Uint32 BlendTintedPixel(Uint32 p, Uint32 d, SDL_Color tint) {
    unsigned sa = (p >> 24) * tint.a / 255;
    unsigned sr = ((p >> 16) & 0xff) * tint.r / 255 * sa / 255;
    unsigned sg = ((p >> 8) & 0xff) * tint.g / 255 * sa / 255;
    unsigned sb = (p & 0xff) * tint.b / 255 * sa / 255;
    unsigned keep = 255 - sa;
    unsigned da = sa + keep * (d >> 24) / 255;
    unsigned dr = sr + keep * ((d >> 16) & 0xff) / 255;
    unsigned dg = sg + keep * ((d >> 8) & 0xff) / 255;
    unsigned db = sb + keep * (d & 0xff) / 255;
    return Uint32(da << 24 | dr << 16 | dg << 8 | db);
}

#if defined(__SSE2__)
// x / 255 rounded down, exact for every 16-bit x: (x * 0x8081) >> 23.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}

// Two pixels widened to 16-bit channels (B, G, R, A each).
inline __m128i BlendTintedPair(__m128i s, __m128i d, __m128i tint) {
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    s = Div255(_mm_mullo_epi16(s, tint));
    __m128i sa =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // Colours are multiplied by alpha, alpha itself by 255 (unchanged).
    s = Div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(sa, colourLanes), alphaLanes)));
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(keep, d)));
}
#endif

#if defined(PENTASHOT_BLEND_AVX2)
// The same as BlendTintedPair for four pixels, on processors that have AVX2 (chosen at run time).
__attribute__((target("avx2"))) inline __m256i Div255x(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i BlendTintedQuad(__m256i s, __m256i d, __m256i tint) {
    const __m256i alphaLanes = _mm256_set1_epi64x(0x00ff000000000000LL);
    const __m256i colourLanes = _mm256_set1_epi64x(0x0000ffffffffffffLL);
    s = Div255x(_mm256_mullo_epi16(s, tint));
    __m256i sa =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    s = Div255x(_mm256_mullo_epi16(s, _mm256_or_si256(_mm256_and_si256(sa, colourLanes), alphaLanes)));
    __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    return _mm256_add_epi16(s, Div255x(_mm256_mullo_epi16(keep, d)));
}

// Blends whole groups of eight pixels; returns how many it did.
__attribute__((target("avx2"))) int BlendTintedRowAvx2(const Uint32* from, Uint32* to, int n,
                                                       SDL_Color tint) {
    const __m256i t = _mm256_set1_epi64x(static_cast<long long>(
        std::uint64_t(tint.a) << 48 | std::uint64_t(tint.r) << 32 | std::uint64_t(tint.g) << 16 | tint.b));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const bool opaqueTint = tint.a == 255;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        if ((unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(s, alphaMask), zero))) &
             0x88888888u) == 0x88888888u)
            continue;
        // In-lane unpacking and packing keep the pixels in order.
        if (opaqueTint &&
            (unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(s, alphaMask), alphaMask))) &
             0x88888888u) == 0x88888888u) {
            // Opaque pixels cover the frame: only the tint is left of the blend.
            __m256i lo = Div255x(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), t));
            __m256i hi = Div255x(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), t));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_packus_epi16(lo, hi));
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + x));
        __m256i lo = BlendTintedQuad(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), t);
        __m256i hi = BlendTintedQuad(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), t);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}
#endif

void BlendTintedRow(const Uint32* from, Uint32* to, int n, SDL_Color tint) {
    int x = 0;
#if defined(PENTASHOT_BLEND_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = BlendTintedRowAvx2(from, to, n, tint);
#endif
#if defined(__SSE2__)
    const __m128i t = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    for (; x + 4 <= n; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // Fully transparent pixels leave the frame as it is (glyph boxes, rounded corners).
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(s, alphaMask), zero)) & 0x8888) == 0x8888)
            continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        __m128i lo = BlendTintedPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), t);
        __m128i hi = BlendTintedPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), t);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        to[x] = BlendTintedPixel(from[x], to[x], tint);
}

Uint8 Channel(float v) {
    return Uint8(std::lround(mathf::Clamp01(v) * 255.f));
}

std::optional<KeyCode> KeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        default:
            return std::nullopt;
    }
}

// A part of a quad: a rectangle in the quad's own frame (pixels from its centre, y up) and the texture
// pixels it shows.
struct Piece {
    float x0, y0, x1, y1;  // local
    float u0, v0, u1, v1;  // texture pixels, v down
};

}  // namespace

constexpr int kWhiteSize = 64;
// Pixels of stretched pictures kept before unused ones are let go (32 MB).
constexpr long long kScaledPixelBudget = 8'000'000;
// The software renderer's fast blitters (tint and blend) work on this layout; others take a slow generic
// path.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

struct Renderer::Impl {
    // A picture to copy from: its texture and, for stretching ahead of time, the same pixels in a surface.
    struct Source {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        bool opaque = false;  // no pixel below full alpha
    };

    World& world;
    RendererOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Texture* white = nullptr;
    SDL_Surface* whitePixels = nullptr;
    Source solid;  // the white picture, for quads without a sprite
    // The software renderer: scaled copies are kept pre-stretched and opaque ones skip blending.
    bool software = false;
    // The SDL in use blends tinted copies with the arithmetic of BlendTintedPixel (so up to 2.26; later
    // versions round differently).
    bool sdlBlendKnown = false;
    bool videoStarted = false;
    bool quit = false;
    Letterbox box;
    DrawList list;
    std::map<SourceId, DrawSource> sources;
    SourceId nextSource = 1;
    long long frames = 0;

    struct SpriteTexture {
        Source source;
        std::uint32_t version = 0;
    };
    std::unordered_map<const SpriteAsset*, SpriteTexture> spriteTextures;

    struct TextKey {
        std::string text;
        int size;
        bool bold;
        int wrap;
        int align;
        bool operator<(const TextKey& o) const {
            return std::tie(size, bold, wrap, align, text) <
                   std::tie(o.size, o.bold, o.wrap, o.align, o.text);
        }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        int width = 0, height = 0;
        long long lastUsed = 0;
    };
    std::map<TextKey, TextTexture> textTextures;

    // Stretched copies of pictures, by source texture, source rectangle and output size.
    using ScaledKey = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    struct ScaledTexture {
        Source source;
        int uses = 0;
        long long lastUsed = 0;
    };
    std::map<ScaledKey, ScaledTexture> scaledTextures;
    static long long Area(const ScaledKey& k) {
        return static_cast<long long>(std::get<5>(k)) * std::get<6>(k);
    }
    long long scaledPixels = 0;

    // Projection of the frame being drawn.
    bool haveCamera = false;
    Vec2 eye;
    float unit = 1;  // logical pixels per world unit
    SDL_Rect viewport{};
    SDL_Rect clipRect{};  // as last set on the renderer
    int outputWidth = 0, outputHeight = 0;
    int fingerId = -1;
    bool fingerActive = false;
    // The frame's clear, held back until something is drawn: a first picture that covers the whole frame
    // opaquely and untinted (a full-screen background) makes it needless, and in software it costs a pass
    // over every pixel.
    bool clearPending = false;
    SDL_Color clearColor{0, 0, 0, 255};

    void ClearIfPending() {
        if (!clearPending) return;
        clearPending = false;
        SDL_SetRenderDrawColor(sdl, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(sdl);
    }

    Impl(World& w, RendererOptions o) : world(w), options(std::move(o)) {}

    ~Impl() {
        for (auto& [key, t] : scaledTextures)
            DestroyScaled(t);
        for (auto& [asset, t] : spriteTextures) {
            SDL_DestroyTexture(t.source.texture);
            SDL_FreeSurface(t.source.pixels);
        }
        for (auto& [key, t] : textTextures) {
            SDL_DestroyTexture(t.texture);
            SDL_FreeSurface(t.pixels);
        }
        if (white) SDL_DestroyTexture(white);
        SDL_FreeSurface(whitePixels);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Open() {
        if (options.window) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Debug::LogError(std::string("Renderer: no video, drawing offscreen: ") + SDL_GetError());
            } else {
                videoStarted = true;
                window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.windowWidth, options.windowHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
                if (window == nullptr) {
                    Debug::LogError(std::string("Renderer: no window, drawing offscreen: ") + SDL_GetError());
                } else {
                    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                    sdl = SDL_CreateRenderer(window, -1, flags);
                    if (sdl == nullptr) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
                    if (sdl == nullptr) {
                        Debug::LogError(std::string("Renderer: no renderer for the window: ") +
                                        SDL_GetError());
                        SDL_DestroyWindow(window);
                        window = nullptr;
                    }
                }
            }
        }
        if (sdl == nullptr) {
            // Offscreen: the software renderer draws into a surface; no video driver is needed at all.
            surface = SDL_CreateRGBSurfaceWithFormat(0, options.logicalWidth, options.logicalHeight, 32,
                                                     kPixelFormat);
            if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
            if (sdl == nullptr)
                Debug::LogError(std::string("Renderer: cannot draw offscreen: ") + SDL_GetError());
        }
        if (sdl) {
            SDL_RendererInfo info{};
            software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            SDL_version linked{};
            SDL_GetVersion(&linked);
            sdlBlendKnown = linked.major == 2 && linked.minor <= 26;
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            // Big enough that cropping a solid quad to a fraction of a texel never loses it.
            white = SDL_CreateTexture(sdl, kPixelFormat, SDL_TEXTUREACCESS_STATIC, kWhiteSize, kWhiteSize);
            whitePixels = SDL_CreateRGBSurfaceWithFormat(0, kWhiteSize, kWhiteSize, 32, kPixelFormat);
            if (whitePixels) SDL_FillRect(whitePixels, nullptr, 0xffffffffu);
            if (white && whitePixels) {
                SDL_UpdateTexture(white, nullptr, whitePixels->pixels, whitePixels->pitch);
                SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
                solid = {white, whitePixels, true};
            }
        }
    }

    void UpdateLetterbox() {
        int w = options.logicalWidth, h = options.logicalHeight;
        if (sdl) SDL_GetRendererOutputSize(sdl, &w, &h);
        box = Letterbox::Fit(options.logicalWidth, options.logicalHeight, w, h);
        viewport = {int(std::lround(box.offset.x)), int(std::lround(box.offset.y)),
                    int(std::lround(float(options.logicalWidth) * box.scale)),
                    int(std::lround(float(options.logicalHeight) * box.scale))};
    }

    // Window coordinates of events are in points; the letterbox is in output pixels.
    Vec2 EventToScreen(float x, float y) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        float kx = ww > 0 ? float(ow) / float(ww) : 1.f, ky = wh > 0 ? float(oh) / float(wh) : 1.f;
        UpdateLetterbox();
        return box.WindowToScreen({x * kx, y * ky});
    }

    void PumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    Input::SetPointer(EventToScreen(float(e.motion.x), float(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    Input::SetPointer(EventToScreen(float(e.button.x), float(e.button.y)));
                    Input::SetPointerDown(e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // The first finger down is the primary pointer until it lifts.
                    int id = int(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN && !fingerActive) {
                        fingerActive = true;
                        fingerId = id;
                    }
                    if (!fingerActive || id != fingerId) break;
                    int ww = 0, wh = 0;
                    SDL_GetWindowSize(window, &ww, &wh);
                    Input::SetPointer(EventToScreen(e.tfinger.x * float(ww), e.tfinger.y * float(wh)));
                    if (e.type == SDL_FINGERDOWN) Input::SetPointerDown(true);
                    if (e.type == SDL_FINGERUP) {
                        Input::SetPointerDown(false);
                        fingerActive = false;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (auto key = KeyFor(e.key.keysym.sym)) Input::SetKey(*key, e.type == SDL_KEYDOWN);
                    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Input::AddText("\b");
                    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN) Input::AddText("\n");
                    break;
                case SDL_TEXTINPUT:
                    Input::AddText(e.text.text);
                    break;
                default:
                    break;
            }
        }
    }

    // Null when the sprite has no texture.
    const Source* SourceFor(const Sprite& sprite) {
        if (!sprite.valid()) return white ? &solid : nullptr;
        const SpriteAsset* asset = sprite.asset();
        SpriteTexture& t = spriteTextures[asset];
        if (t.source.texture != nullptr && t.version == asset->version) return &t.source;
        if (t.source.texture) {
            ReleaseScaled(t.source.texture);
            SDL_DestroyTexture(t.source.texture);
            SDL_FreeSurface(t.source.pixels);
            t.source = {};
        }
        t.version = asset->version;
        const int w = asset->image.width, h = asset->image.height;
        t.source.texture = SDL_CreateTexture(sdl, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        t.source.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixelFormat);
        if (t.source.texture == nullptr || t.source.pixels == nullptr) {
            Debug::LogError("Renderer: cannot make a texture for sprite " + asset->name + ": " +
                            SDL_GetError());
            if (t.source.texture) SDL_DestroyTexture(t.source.texture);
            SDL_FreeSurface(t.source.pixels);
            t.source = {};
            return nullptr;
        }
        SDL_Surface* s = t.source.pixels;
        const std::uint8_t* p = asset->image.rgba.data();
        bool opaque = true;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x, p += 4) {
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

    static void DestroyScaled(const ScaledTexture& t) {
        if (t.source.texture) SDL_DestroyTexture(t.source.texture);
        SDL_FreeSurface(t.source.pixels);
    }

    // Forgets the stretched copies of a texture about to go.
    void ReleaseScaled(SDL_Texture* source) {
        auto it = scaledTextures.lower_bound(
            ScaledKey{source, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
        while (it != scaledTextures.end() && std::get<0>(it->first) == source) {
            if (it->second.source.texture) scaledPixels -= Area(it->first);
            DestroyScaled(it->second);
            it = scaledTextures.erase(it);
        }
    }

    // The software renderer scales a copy by stretching the source into a temporary picture, then blending
    // that 1:1, every time. A picture drawn again at the same size is stretched once here, the same way, and
    // then copied 1:1: the same pixels for less work. Null when that does not give the same pixels (a source
    // rectangle off the picture, or a copy cut by a clip rectangle, which SDL clips before stretching), or
    // when the size was not asked for before (animated sizes would only fill the cache).
    const Source* ScaledFor(const Source& s, const SDL_Rect& src, const SDL_Rect& out) {
        if (!software || s.pixels == nullptr || out.w <= 0 || out.h <= 0) return nullptr;
        if (out.w == src.w && out.h == src.h) return nullptr;
        if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > s.pixels->w ||
            src.y + src.h > s.pixels->h)
            return nullptr;
        // A copy reaching off the output is stretched whole by SDL and then clipped, as here.
        bool offOutput =
            out.x < 0 || out.y < 0 || out.x + out.w > outputWidth || out.y + out.h > outputHeight;
        bool insideClip = out.x >= clipRect.x && out.y >= clipRect.y &&
                          out.x + out.w <= clipRect.x + clipRect.w &&
                          out.y + out.h <= clipRect.y + clipRect.h;
        if (!offOutput && !insideClip) return nullptr;
        const ScaledKey key{s.texture, src.x, src.y, src.w, src.h, out.w, out.h};
        ScaledTexture& t = scaledTextures[key];
        t.lastUsed = frames;
        if (t.source.texture) return &t.source;
        if (++t.uses < 2) return nullptr;
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, s.pixels->format->format);
        if (stretched == nullptr) return nullptr;
        SDL_Rect from = src;
        SDL_Texture* tex = nullptr;
        if (SDL_SoftStretchLinear(s.pixels, &from, stretched, nullptr) == 0)
            tex = SDL_CreateTexture(sdl, stretched->format->format, SDL_TEXTUREACCESS_STATIC, out.w, out.h);
        if (tex == nullptr) {
            SDL_FreeSurface(stretched);
            return nullptr;
        }
        SDL_UpdateTexture(tex, nullptr, stretched->pixels, stretched->pitch);
        t.source = {tex, stretched, s.opaque};
        scaledPixels += Area(key);
        return &t.source;
    }

    // A 1:1 copy into the offscreen frame: tinted and blended, or (`plain`) an untinted opaque picture
    // copied as it is. SDL blends tinted copies with a generic per-pixel routine, most of a busy frame's
    // time; this is the same arithmetic eight pixels at a time. False when the frame is not ours to write
    // (a window's renderer), SDL's arithmetic may differ, or the picture is not in the frame's layout.
    bool CopyToFrame(const Source& s, const SDL_Rect& src, const SDL_Rect& out, SDL_Color tint, bool plain) {
        if (surface == nullptr || !software || !sdlBlendKnown || s.pixels == nullptr) return false;
        if (s.pixels->format->format != kPixelFormat || surface->format->format != kPixelFormat) return false;
        if (src.x < 0 || src.y < 0 || src.x + src.w > s.pixels->w || src.y + src.h > s.pixels->h)
            return false;
        SDL_Rect r;
        if (!SDL_IntersectRect(&out, &clipRect, &r)) return true;
        if (plain && r.x == 0 && r.y == 0 && r.w == outputWidth && r.h == outputHeight)
            clearPending = false;  // every pixel is overwritten
        ClearIfPending();
        // Earlier commands must reach the frame first.
        SDL_RenderFlush(sdl);
        for (int y = 0; y < r.h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels->pixels) +
                                                               (src.y + r.y - out.y + y) * s.pixels->pitch) +
                               (src.x + r.x - out.x);
            auto* to =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + (r.y + y) * surface->pitch) +
                r.x;
            if (plain)
                std::memcpy(to, from, std::size_t(r.w) * 4);
            else
                BlendTintedRow(from, to, r.w, tint);
        }
        return true;
    }

    // Copies part of a picture to output pixels, tinted. Opaque pictures skip blending, which would give the
    // same pixels at a high price in software.
    void Copy(const Source& s, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint) {
        // Where the software renderer puts the copy: it truncates.
        SDL_Rect out{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
        const Source* scaled = ScaledFor(s, src, out);
        bool opaque = software && s.opaque && tint.a == 255;
        bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
        // An opaque picture comes out the same blended or not, so tinted ones all go the same way.
        if (tinted || opaque) {
            bool plain = !tinted;
            if (scaled) {
                if (CopyToFrame(*scaled, {0, 0, out.w, out.h}, out, tint, plain)) return;
            } else if (src.w == out.w && src.h == out.h && CopyToFrame(s, src, out, tint, plain)) {
                return;
            }
        }
        ClearIfPending();
        SDL_Texture* tex = scaled ? scaled->texture : s.texture;
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (scaled)
            SDL_RenderCopy(sdl, tex, nullptr, &out);
        else
            SDL_RenderCopyF(sdl, tex, &src, &dst);
    }

    // Logical screen pixels (y up) to output pixels (y down).
    Vec2 ToOutput(Vec2 screen) const { return box.ScreenToWindow(screen); }
    Vec2 WorldToScreen(Vec2 p) const {
        return {float(options.logicalWidth) / 2 + (p.x - eye.x) * unit,
                float(options.logicalHeight) / 2 + (p.y - eye.y) * unit};
    }
    // The space's units to output pixels.
    float OutputScale(DrawSpace space) const {
        return space == DrawSpace::World ? unit * box.scale : box.scale;
    }
    Vec2 CenterToOutput(DrawSpace space, Vec2 p) const {
        return ToOutput(space == DrawSpace::World ? WorldToScreen(p) : p);
    }

    SDL_Rect SetClip(const std::optional<Rect>& clip) {
        SDL_Rect r = viewport;
        if (clip) {
            Vec2 a = ToOutput({clip->x, clip->y + clip->height});
            Vec2 b = ToOutput({clip->x + clip->width, clip->y});
            SDL_Rect c{int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
                       int(std::ceil(b.y - a.y))};
            if (!SDL_IntersectRect(&r, &c, &r)) r = {0, 0, 0, 0};
        }
        SDL_RenderSetClipRect(sdl, &r);
        clipRect = r;
        return r;
    }

    static std::vector<Piece> SlicePieces(float w, float h, float tw, float th,
                                          const std::array<int, 4>& border, float borderScale) {
        float l = float(border[0]), b = float(border[1]), r = float(border[2]), t = float(border[3]);
        float dl = l * borderScale, db = b * borderScale, dr = r * borderScale, dt = t * borderScale;
        // Borders wider than the quad shrink together.
        if (dl + dr > w && dl + dr > 0) {
            float k = w / (dl + dr);
            dl *= k;
            dr *= k;
        }
        if (db + dt > h && db + dt > 0) {
            float k = h / (db + dt);
            db *= k;
            dt *= k;
        }
        float xs[4] = {-w / 2, -w / 2 + dl, w / 2 - dr, w / 2};
        float ys[4] = {-h / 2, -h / 2 + db, h / 2 - dt, h / 2};
        float us[4] = {0, l, tw - r, tw};
        float vs[4] = {th, th - b, t, 0};  // texture rows run downwards
        std::vector<Piece> out;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j] && us[i + 1] > us[i] && vs[j] > vs[j + 1])
                    out.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]});
        return out;
    }

    // Keeps the part of each piece inside [x0, x1] × [y0, y1], cropping its texture rectangle alike.
    static void Crop(std::vector<Piece>& pieces, float x0, float y0, float x1, float y1) {
        std::vector<Piece> out;
        for (const Piece& p : pieces) {
            float nx0 = std::max(p.x0, x0), nx1 = std::min(p.x1, x1);
            float ny0 = std::max(p.y0, y0), ny1 = std::min(p.y1, y1);
            if (nx1 <= nx0 || ny1 <= ny0) continue;
            auto u = [&](float x) { return p.u0 + (x - p.x0) * (p.u1 - p.u0) / (p.x1 - p.x0); };
            // Texture rows run downwards: the piece's bottom edge is at v1.
            auto v = [&](float y) { return p.v1 - (y - p.y0) * (p.v1 - p.v0) / (p.y1 - p.y0); };
            out.push_back({nx0, ny0, nx1, ny1, u(nx0), v(ny1), u(nx1), v(ny0)});
        }
        pieces = std::move(out);
    }

    void DrawQuad(const QuadDraw& q) {
        if (q.space == DrawSpace::World && !haveCamera) return;
        if (q.fillAmount <= 0 || q.color.a <= 0) return;
        const Source* source = SourceFor(q.sprite);
        if (source == nullptr) return;
        SDL_Texture* tex = source->texture;
        float k = OutputScale(q.space);
        float w = q.size.x * k, h = q.size.y * k;
        if (w <= 0 || h <= 0) return;
        Vec2 c = CenterToOutput(q.space, q.center);
        float tw = kWhiteSize, th = kWhiteSize;
        if (q.sprite.valid()) {
            tw = float(q.sprite.asset()->image.width);
            th = float(q.sprite.asset()->image.height);
        }
        SDL_Rect clip = SetClip(q.clip);

        if (q.fillMethod == FillMethod::Radial360 && q.fillAmount < 1) {
            DrawRadial(q, tex, c, w, h);
            return;
        }

        std::vector<Piece> pieces;
        if (q.sliced && q.sprite.valid() && q.sprite.asset()->border != std::array<int, 4>{}) {
            float borderScale = q.sliceScale > 0              ? q.sliceScale * k
                                : q.space == DrawSpace::World ? k / q.sprite.pixelsPerUnit()
                                                              : k;
            pieces = SlicePieces(w, h, tw, th, q.sprite.asset()->border, borderScale);
        } else {
            pieces.push_back({-w / 2, -h / 2, w / 2, h / 2, 0, 0, tw, th});
        }
        if (q.fillAmount < 1) {
            float f = mathf::Clamp01(q.fillAmount);
            if (q.fillMethod == FillMethod::Horizontal) {
                if (q.fillOrigin == 1)
                    Crop(pieces, w / 2 - w * f, -h / 2, w / 2, h / 2);
                else
                    Crop(pieces, -w / 2, -h / 2, -w / 2 + w * f, h / 2);
            } else {
                if (q.fillOrigin == 1)
                    Crop(pieces, -w / 2, h / 2 - h * f, w / 2, h / 2);
                else
                    Crop(pieces, -w / 2, -h / 2, w / 2, -h / 2 + h * f);
            }
        }

        bool turned = std::abs(std::fmod(q.rotation, 360.f)) > 1e-3f;
        if (q.clip && !turned) {
            // The software renderer clips a scaled blit in whole source texels, which can drop a small
            // picture altogether: crop the pieces to the clip ourselves, in the quad's own frame.
            float x0 = float(clip.x) - c.x, x1 = float(clip.x + clip.w) - c.x;
            float y0 = c.y - float(clip.y + clip.h), y1 = c.y - float(clip.y);
            if (q.flipX) std::tie(x0, x1) = std::pair(-x1, -x0);
            if (q.flipY) std::tie(y0, y1) = std::pair(-y1, -y0);
            Crop(pieces, x0, y0, x1, y1);
        }

        SDL_Color tint{Channel(q.color.r), Channel(q.color.g), Channel(q.color.b), Channel(q.color.a)};
        float rad = q.rotation * mathf::Deg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
        for (const Piece& p : pieces) {
            // A mirrored quad shows each piece at the mirrored place.
            float x0 = q.flipX ? -p.x1 : p.x0, x1 = q.flipX ? -p.x0 : p.x1;
            float y0 = q.flipY ? -p.y1 : p.y0, y1 = q.flipY ? -p.y0 : p.y1;
            float lx = (x0 + x1) / 2, ly = (y0 + y1) / 2;
            Vec2 center{c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
            float pw = x1 - x0, ph = y1 - y0;
            SDL_FRect dst{center.x - pw / 2, center.y - ph / 2, pw, ph};
            SDL_Rect src{int(std::lround(p.u0)), int(std::lround(p.v0)),
                         std::max(1, int(std::lround(p.u1 - p.u0))),
                         std::max(1, int(std::lround(p.v1 - p.v0)))};
            if (turned || flip != 0) {
                SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(tex, tint.a);
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                ClearIfPending();
                SDL_RenderCopyExF(sdl, tex, &src, &dst, -double(q.rotation), nullptr, SDL_RendererFlip(flip));
            } else {
                Copy(*source, src, dst, tint);
            }
        }
    }

    void DrawRadial(const QuadDraw& q, SDL_Texture* tex, Vec2 c, float w, float h) {
        // A fan from the centre over the swept part of the unit square.
        float start = q.fillOrigin == 1 ? 0.f : q.fillOrigin == 2 ? 90.f : q.fillOrigin == 3 ? 180.f : 270.f;
        float sweep = 360.f * mathf::Clamp01(q.fillAmount) * (q.fillClockwise ? -1.f : 1.f);
        auto boundary = [](float deg) {
            float a = deg * mathf::Deg2Rad;
            float dx = std::cos(a), dy = std::sin(a);
            float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
            return Vec2{0.5f + dx * t, 0.5f + dy * t};
        };
        std::vector<Vec2> rim{boundary(start)};
        float corners[4] = {45, 135, 225, 315};
        // Walk the corners in sweep order.
        std::vector<float> inside;
        for (float corner : corners) {
            float rel = std::fmod(corner - start + 720.f, 360.f);
            if (sweep < 0) rel = std::fmod(360.f - rel, 360.f);
            if (rel > 0 && rel < std::abs(sweep)) inside.push_back(rel);
        }
        std::sort(inside.begin(), inside.end());
        for (float rel : inside)
            rim.push_back(boundary(start + (sweep < 0 ? -rel : rel)));
        rim.push_back(boundary(start + sweep));

        float rad = q.rotation * mathf::Deg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        SDL_Color color{Channel(q.color.r), Channel(q.color.g), Channel(q.color.b), Channel(q.color.a)};
        auto vertex = [&](Vec2 uv) {
            float lx = (uv.x - 0.5f) * w, ly = (uv.y - 0.5f) * h;
            if (q.flipX) lx = -lx;
            if (q.flipY) ly = -ly;
            SDL_Vertex v;
            v.position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
            v.color = color;
            v.tex_coord = {uv.x, 1 - uv.y};
            return v;
        };
        std::vector<SDL_Vertex> verts;
        for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
            verts.push_back(vertex({0.5f, 0.5f}));
            verts.push_back(vertex(rim[i]));
            verts.push_back(vertex(rim[i + 1]));
        }
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        ClearIfPending();
        SDL_RenderGeometry(sdl, tex, verts.data(), int(verts.size()), nullptr, 0);
    }

    TextTexture* TextFor(const std::string& text, int size, bool bold, int wrap, int align) {
        TextKey key{text, size, bold, wrap, align};
        auto it = textTextures.find(key);
        if (it != textTextures.end()) {
            it->second.lastUsed = frames;
            return it->second.texture ? &it->second : nullptr;
        }
        TextTexture entry;
        entry.lastUsed = frames;
        TTF_Font* font = FontCache::Shared().Get(size, bold);
        if (font != nullptr) {
            TTF_SetFontWrappedAlign(font, align);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                            Uint32(std::max(wrap, 0)));
            if (s != nullptr) {
                entry.texture = SDL_CreateTextureFromSurface(sdl, s);
                entry.width = s->w;
                entry.height = s->h;
                // Kept for stretching when the text is drawn at another size than rendered.
                entry.pixels = s;
                if (entry.texture) {
                    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
                }
            }
        }
        auto& stored = textTextures[key] = entry;
        return stored.texture ? &stored : nullptr;
    }

    void DrawText(const TextDraw& t) {
        if (t.space == DrawSpace::World && !haveCamera) return;
        if (t.text.empty() || t.color.a <= 0) return;
        float k = OutputScale(t.space);
        float px = t.fontSize * k;
        if (px < 1) return;
        int size = FontCache::ClampSize(px);
        float stretch = px / float(size);
        Vec2 lo = CenterToOutput(t.space, {t.rect.x, t.rect.y + t.rect.height});  // top-left in output
        float rw = t.rect.width * k, rh = t.rect.height * k;
        int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
        int align = col == 0   ? TTF_WRAPPED_ALIGN_LEFT
                    : col == 1 ? TTF_WRAPPED_ALIGN_CENTER
                               : TTF_WRAPPED_ALIGN_RIGHT;
        int wrap = t.wrap && rw > 0 ? int(rw / stretch) : 0;
        TextTexture* tex = TextFor(t.text, size, t.bold, wrap, align);
        if (tex == nullptr) return;
        float w = float(tex->width) * stretch, h = float(tex->height) * stretch;
        float x = col == 0 ? lo.x : col == 1 ? lo.x + (rw - w) / 2 : lo.x + rw - w;
        float y = row == 0 ? lo.y : row == 1 ? lo.y + (rh - h) / 2 : lo.y + rh - h;
        SetClip(t.clip);
        SDL_FRect dst{x, y, w, h};
        Copy(Source{tex->texture, tex->pixels, false}, SDL_Rect{0, 0, tex->width, tex->height}, dst,
             SDL_Color{Channel(t.color.r), Channel(t.color.g), Channel(t.color.b), Channel(t.color.a)});
    }

    void Collect() {
        list.Clear();
        for (Drawable* d : world.FindObjectsOfType<Drawable>())
            if (d->isActiveAndEnabled()) d->Draw(list);
        // A source may remove itself (or add another) while drawing.
        std::vector<SourceId> ids;
        for (auto& [id, source] : sources)
            ids.push_back(id);
        for (SourceId id : ids)
            if (auto it = sources.find(id); it != sources.end()) it->second(list);
    }

    void Draw() {
        if (sdl == nullptr) return;
        ++frames;
        Screen::SetSize(options.logicalWidth, options.logicalHeight);
        Collect();
        UpdateLetterbox();

        Camera* camera = Camera::main();
        haveCamera = camera != nullptr && camera->orthographicSize > 0;
        Color background = Color::black();
        if (haveCamera) {
            eye = camera->transform().position().xy();
            unit = camera->pixelsPerUnit();
            background = camera->backgroundColor;
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        outputWidth = ow;
        outputHeight = oh;
        // Bars only when the window's shape differs. Opaque fills need no blending, which is slow in
        // software.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        if (viewport.x > 0 || viewport.y > 0 || viewport.w < ow || viewport.h < oh) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_SetRenderDrawColor(sdl, Channel(background.r), Channel(background.g), Channel(background.b),
                                   255);
            SDL_RenderFillRect(sdl, &viewport);
        } else {
            clearColor = {Channel(background.r), Channel(background.g), Channel(background.b), 255};
            clearPending = true;
        }
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);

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
        ClearIfPending();
        SDL_RenderSetClipRect(sdl, nullptr);

        // Text of past frames: keep what was used lately, so counters that change do not pile up.
        if (textTextures.size() > 256) {
            std::erase_if(textTextures, [&](auto& kv) {
                if (frames - kv.second.lastUsed < 60) return false;
                ReleaseScaled(kv.second.texture);
                SDL_DestroyTexture(kv.second.texture);
                SDL_FreeSurface(kv.second.pixels);
                return true;
            });
        }
        // Stretched pictures of past frames, likewise; their count and size are both bounded.
        if (scaledTextures.size() > 256 || scaledPixels > kScaledPixelBudget) {
            std::erase_if(scaledTextures, [&](auto& kv) {
                if (frames - kv.second.lastUsed < 60) return false;
                if (kv.second.source.texture) scaledPixels -= Area(kv.first);
                DestroyScaled(kv.second);
                return true;
            });
        }
    }
};

Renderer::Renderer(World& world, RendererOptions options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {
    Screen::SetSize(impl_->options.logicalWidth, impl_->options.logicalHeight);
    std::filesystem::path dir = impl_->options.spritesDirectory;
    if (dir.empty()) dir = Paths::content() / "Sprites";
    SpriteLibrary& library = SpriteLibrary::Shared();
    if (!library.HasLoaded(dir) && std::filesystem::is_directory(dir)) library.LoadDirectory(dir);
    impl_->Open();
    impl_->UpdateLetterbox();
}

Renderer::~Renderer() = default;

void Renderer::BeginFrame() {
    if (impl_->window) impl_->PumpEvents();
}

void Renderer::Render() {
    if (!impl_->options.drawFrames) return;
    impl_->Draw();
    if (impl_->window) SDL_RenderPresent(impl_->sdl);
}

bool Renderer::quitRequested() const {
    return impl_->quit;
}
bool Renderer::hasWindow() const {
    return impl_->window != nullptr;
}
bool Renderer::drawFrames() const {
    return impl_->options.drawFrames;
}
void Renderer::SetDrawFrames(bool draw) {
    impl_->options.drawFrames = draw;
}

Renderer::SourceId Renderer::AddDrawSource(DrawSource source) {
    SourceId id = impl_->nextSource++;
    impl_->sources.emplace(id, std::move(source));
    return id;
}

void Renderer::RemoveDrawSource(SourceId id) {
    impl_->sources.erase(id);
}

void Renderer::DrawFrame() {
    impl_->Draw();
}

Image Renderer::Capture() const {
    Impl& m = *impl_;
    if (m.sdl == nullptr || m.viewport.w <= 0 || m.viewport.h <= 0) return {};
    Image image(m.viewport.w, m.viewport.h);
    SDL_RenderSetClipRect(m.sdl, nullptr);
    if (SDL_RenderReadPixels(m.sdl, &m.viewport, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        Debug::LogError(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return image;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    if (impl_->sdl == nullptr) {
        Debug::LogError("Renderer: no frame to save to " + path.string());
        return false;
    }
    impl_->Draw();
    Image image = Capture();
    if (image.width == 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        Debug::LogError(std::string("Renderer: cannot save ") + path.string() + ": " + SDL_GetError());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
    if (!ok) Debug::LogError(std::string("Renderer: cannot save ") + path.string() + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

const DrawList& Renderer::lastDrawList() const {
    return impl_->list;
}
const Letterbox& Renderer::letterbox() const {
    return impl_->box;
}
long long Renderer::framesDrawn() const {
    return impl_->frames;
}

}  // namespace eng
