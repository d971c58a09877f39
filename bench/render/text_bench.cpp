// Setting a label's text into pixels, as the painter does for each text it has not drawn yet: ours against
// SDL_ttf's, on the same DejaVu face at the same size. Counters make a new text every iteration, so the
// shaping, breaking and stamping are measured with the glyphs already rasterised, as in play.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

#include "platform/render/font_cache.h"
#include "platform/render/text_layout.h"

namespace {
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kSize = 24;

std::string Counter(int i) {
    return "Come back in 0" + std::to_string(i % 10) + ":" + std::to_string(10 + i % 50) +
           " to more Withdrawal";
}

void BM_TextOurs(benchmark::State& state) {
    eng::FontCache fonts;
    eng::FontFace& font = *fonts.Get(kSize, false);
    const int wrap = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        SDL_Surface* s = eng::RenderText(font, Counter(i++), wrap, eng::LineAlign::Center);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_TextOurs)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TextSdlTtf(benchmark::State& state) {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(kRegular, kSize);
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    const auto wrap = Uint32(state.range(0));
    int i = 0;
    for (auto _ : state) {
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(font, Counter(i++).c_str(), {255, 255, 255, 255}, wrap);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(font);
    TTF_Quit();
}
BENCHMARK(BM_TextSdlTtf)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
