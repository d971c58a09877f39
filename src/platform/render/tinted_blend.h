// Our own copy of SDL 2's software blend of a tinted ARGB8888 picture over an ARGB8888 frame (its generic
// modulate-and-blend blitter: modulate, premultiply, blend, each rounding down), four or eight pixels at a
// time. SDL's generic routine is most of a busy offscreen frame's time. It must give SDL's pixels exactly:
// tests/render/tinted_blend_test.cpp compares every path with SDL's own blit.
#pragma once

#include <cstdint>

namespace eng {

struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class BlendPath {
    Scalar,  // one pixel at a time
    Sse2,    // four at a time
    Avx2,    // eight at a time, on processors that have AVX2
    Fastest  // the widest the processor has
};

// Whether this build and processor can run the path.
bool BlendPathAvailable(BlendPath path);

std::uint32_t BlendTintedPixel(std::uint32_t picture, std::uint32_t frame, Tint tint);
// Blends n picture pixels over n frame pixels in place. An unavailable path falls back to a narrower one.
void BlendTintedRow(const std::uint32_t* from, std::uint32_t* to, int n, Tint tint,
                    BlendPath path = BlendPath::Fastest);
// `rows` rows of n pixels, each row `pitch` bytes after the one before.
void BlendTintedRows(const std::uint32_t* from, int fromPitch, std::uint32_t* to, int toPitch, int n,
                     int rows, Tint tint, BlendPath path = BlendPath::Fastest);

}  // namespace eng
