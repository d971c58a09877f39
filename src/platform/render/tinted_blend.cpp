/*
 * Blends tinted ARGB8888 pixels over a frame in integer arithmetic, in a scalar, an SSE2 and an
 * AVX2 form that must agree bit for bit. BlendTintedRows walks the rows and lets the widest
 * allowed form take whole groups, the narrower one what is left, and BlendPixel the last few. The
 * vector rows return how many pixels they covered, which is where the following step starts. AVX2
 * is chosen at run time, so one build runs on processors with and without it.
 */
#include "platform/render/tinted_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PENTASHOT_BLEND_AVX2 1
#endif

namespace eng {
namespace {

// One pixel; inlined into the rows' tails.
inline std::uint32_t BlendPixel(std::uint32_t p, std::uint32_t d, Tint tint) {
    // Each division rounds down on its own; merging two of them can shift a channel by one.
    // Half-transparent red 0x80ff0000 over opaque blue 0xff0000ff, untinted: sa 128, sr 128, keep
    // 127, db 127, giving 0xff80007f. A colour is at most sa and the frame's share at most keep,
    // so no channel passes 255 and the shifts need no masks.
    unsigned sa = (p >> 24) * tint.a / 255;
    unsigned sr = ((p >> 16) & 0xff) * tint.r / 255 * sa / 255;
    unsigned sg = ((p >> 8) & 0xff) * tint.g / 255 * sa / 255;
    unsigned sb = (p & 0xff) * tint.b / 255 * sa / 255;
    unsigned keep = 255 - sa;
    unsigned da = sa + keep * (d >> 24) / 255;
    unsigned dr = sr + keep * ((d >> 16) & 0xff) / 255;
    unsigned dg = sg + keep * ((d >> 8) & 0xff) / 255;
    unsigned db = sb + keep * (d & 0xff) / 255;
    return std::uint32_t(da << 24 | dr << 16 | dg << 8 | db);
}

#if defined(__SSE2__)
// x / 255 rounded down, exact for every 16-bit x: (x * 0x8081) >> 23.
inline __m128i Div255(__m128i x) {
    // The high multiply already drops 16 bits and the shift the other 7: 254 gives 127, then 0;
    // 255 gives 128, then 1.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}

// Two pixels widened to 16-bit channels (B, G, R, A each).
inline __m128i BlendTintedPair(__m128i s, __m128i d, __m128i tint) {
    // Colour lanes are multiplied by the source alpha and the alpha lane by 255, so one multiply
    // serves all four. Products reach at most 255 * 255 = 65025, which still fits an unsigned
    // 16-bit lane.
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

int BlendTintedRowSse2(const std::uint32_t* from, std::uint32_t* to, int n, Tint tint) {
    // Lanes run B, G, R, A from the lowest up, like the bytes of an ARGB8888 pixel in
    // little-endian memory.
    const __m128i t = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        // The byte mask has one bit per byte, and the alphas are bytes 3, 7, 11 and 15, hence
        // 0x8888. Skipping is exact: with sa 0, keep is 255 and the blend would return the frame's
        // pixel unchanged.
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // Fully transparent pixels leave the frame as it is (glyph boxes, rounded corners).
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(s, alphaMask), zero)) & 0x8888) == 0x8888)
            continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        __m128i lo = BlendTintedPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), t);
        __m128i hi = BlendTintedPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), t);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}
#endif

#if defined(PENTASHOT_BLEND_AVX2)
// The target attribute allows AVX2 in this function alone, even in a build for plain x86-64, so
// whoever calls it must have asked HasAvx2 first.
__attribute__((target("avx2"))) inline __m256i Div255x(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// BlendTintedPair for four pixels.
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
__attribute__((target("avx2"))) int BlendTintedRowAvx2(const std::uint32_t* from, std::uint32_t* to, int n,
                                                       Tint tint) {
    const __m256i t = _mm256_set1_epi64x(static_cast<long long>(
        std::uint64_t(tint.a) << 48 | std::uint64_t(tint.r) << 32 | std::uint64_t(tint.g) << 16 | tint.b));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    // Covering needs source and tint alpha both at 255: then sa is 255, keep is 0, and the frame
    // need not be loaded. A tint alpha of 254 already leaves keep at 1, so those groups take the
    // full blend.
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

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

}  // namespace

bool BlendPathAvailable(BlendPath path) {
    switch (path) {
        case BlendPath::Scalar:
        case BlendPath::Fastest:
            return true;
        case BlendPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case BlendPath::Avx2:
#if defined(PENTASHOT_BLEND_AVX2)
            return HasAvx2();
#else
            return false;
#endif
    }
    return false;
}

std::uint32_t BlendTintedPixel(std::uint32_t p, std::uint32_t d, Tint tint) {
    return BlendPixel(p, d, tint);
}

void BlendTintedRows(const std::uint32_t* from, int fromPitch, std::uint32_t* to, int toPitch, int n,
                     int rows, Tint tint, BlendPath path) {
#if defined(PENTASHOT_BLEND_AVX2)
    const bool avx2 = (path == BlendPath::Fastest || path == BlendPath::Avx2) && HasAvx2();
#endif
    for (int y = 0; y < rows; ++y) {
        // Pitches count bytes, not pixels, so the row step is done on char pointers.
        const auto* f =
            reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(from) + y * fromPitch);
        auto* t = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(to) + y * toPitch);
        int x = 0;
#if defined(PENTASHOT_BLEND_AVX2)
        // With 15 pixels on an AVX2 processor, this takes 8, the SSE2 row the next 4 and the
        // scalar loop the last 3. A request for AVX2 on a processor without it leaves x at 0 and
        // starts with SSE2.
        if (avx2) x = BlendTintedRowAvx2(f, t, n, tint);
#endif
#if defined(__SSE2__)
        if (path != BlendPath::Scalar) x += BlendTintedRowSse2(f + x, t + x, n - x, tint);
#endif
        for (; x < n; ++x)
            t[x] = BlendPixel(f[x], t[x], tint);
    }
}

void BlendTintedRow(const std::uint32_t* from, std::uint32_t* to, int n, Tint tint, BlendPath path) {
    // The pitches are multiplied by row 0 only, so 0 will do.
    BlendTintedRows(from, 0, to, 0, n, 1, tint, path);
}

}  // namespace eng
