// Our own blend of tinted copies against SDL's: every path must give SDL's pixels exactly, alone (against
// SDL's software blit of the same pictures) and inside a rendered scene (against the same scene with every
// copy left to SDL).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/render/tinted_blend.h"
#include "platform/render/video.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::BlendPath;
using eng::Tint;

// One row of the table both suites run over. The label ends up in the test's name and in failure
// messages.
struct PathCase {
    const char* label;
    BlendPath path;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.label;
}
// A path the processor lacks stays in this list and is skipped in SetUp, so the names of the tests
// are the same on every machine.
const PathCase kPaths[] = {{"Scalar", BlendPath::Scalar},
                           {"Sse2", BlendPath::Sse2},
                           {"Avx2", BlendPath::Avx2},
                           {"Fastest", BlendPath::Fastest}};
// googletest accepts only letters, digits and underscores in these names and wants them unique, so
// a new label in kPaths must keep to that.
struct ByLabel {
    std::string operator()(const ::testing::TestParamInfo<PathCase>& info) const { return info.param.label; }
};

// Rows of picture pixels in runs of eight that take each branch of the wide paths: fully transparent,
// fully opaque, and mixed alpha (edges 0, 1, 254, 255 among them).
std::vector<std::uint32_t> PicturePixels(std::mt19937& random, int count) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
    std::uniform_int_distribution<std::uint32_t> any;
    const std::uint32_t edges[] = {0, 1, 2, 127, 128, 254, 255};
    // Runs are counted from the start of the buffer, not of a row. At a width of 203, row 1 begins
    // at index 203, three pixels into the run that began at 200, so groups of eight taken from a
    // row's start also straddle two kinds.
    for (int i = 0; i < count; i += 8) {
        int kind = int(random() % 4);
        for (int j = i; j < std::min(count, i + 8); ++j) {
            // The colour stays random even where alpha is 0, so a path that lets a transparent
            // pixel's colour through is caught.
            std::uint32_t colour = any(random) & 0x00ffffffu;
            std::uint32_t alpha = kind == 0   ? 0
                                  : kind == 1 ? 255
                                  : kind == 2 ? edges[random() % std::size(edges)]
                                              : any(random) & 0xff;
            // Alpha goes in the top byte, as SDL_PIXELFORMAT_ARGB8888 lays out a 32-bit value. The
            // colour is not multiplied by it.
            pixels[std::size_t(j)] = alpha << 24 | colour;
        }
    }
    return pixels;
}

class OwnBlend : public ::testing::TestWithParam<PathCase> {
  protected:
    void SetUp() override {
        if (!eng::BlendPathAvailable(GetParam().path)) GTEST_SKIP() << "not on this processor";
    }
};

TEST_P(OwnBlend, GivesSdlsPixelsForEveryTint) {
    // Widths that are not a multiple of eight leave tails for the narrower paths.
    constexpr int kWidth = 203, kHeight = 64;
    // The seed is fixed so that a failing pixel comes back on the next run.
    std::mt19937 random(12345);
    // No untinted copy: SDL's unmodulated blitter rounds otherwise, and the renderer leaves untinted copies
    // to SDL (or copies opaque ones as they are).
    std::vector<Tint> tints = {{255, 255, 255, 128}, {255, 255, 255, 254}, {0, 0, 0, 255},
                               {1, 254, 128, 255},   {255, 0, 255, 1},     {200, 100, 50, 254},
                               {255, 255, 255, 0},   {128, 128, 128, 128}, {254, 255, 255, 255}};
    // Odd rounds keep alpha at 255 and so tint the colour alone; even rounds draw a random alpha
    // too.
    for (int i = 0; i < 24; ++i)
        tints.push_back({std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()),
                         std::uint8_t(i % 2 ? 255 : random())});

    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(frame && picture) << SDL_GetError();
    // The software renderer draws straight into the frame's pixels, which is why the result can be
    // read from the surface below without a read-back.
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(frame);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    long long compared = 0;
    for (const Tint& tint : tints) {
        SCOPED_TRACE(::testing::Message() << "tint " << int(tint.r) << "," << int(tint.g) << ","
                                          << int(tint.b) << "," << int(tint.a));
        std::vector<std::uint32_t> pic = PicturePixels(random, kWidth * kHeight);
        std::vector<std::uint32_t> under(std::size_t(kWidth) * kHeight);
        // The random value fills the top byte as well, so the blend of the destination's alpha is
        // compared along with its colours.
        for (auto& p : under)
            p = std::uint32_t(random());
        // Rows are copied one at a time because a surface's pitch may be wider than kWidth * 4,
        // while the two vectors are packed.
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch,
                        &pic[std::size_t(y) * kWidth], kWidth * 4);
            std::memcpy(static_cast<std::uint8_t*>(frame->pixels) + y * frame->pitch,
                        &under[std::size_t(y) * kWidth], kWidth * 4);
        }
        SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        // Without rectangles the whole texture covers the whole frame. Both have the same size, so
        // no scaling comes into the comparison.
        ASSERT_EQ(SDL_RenderCopy(sdl, texture, nullptr, nullptr), 0) << SDL_GetError();
        // SDL may queue its draw commands; the frame holds the blended pixels only after the
        // flush.
        SDL_RenderFlush(sdl);

        // Our blend works in place on a copy, so it starts from the same pixels as SDL's and the
        // failure message can still show what lay underneath.
        std::vector<std::uint32_t> ours = under;
        for (int y = 0; y < kHeight; ++y)
            eng::BlendTintedRow(&pic[std::size_t(y) * kWidth], &ours[std::size_t(y) * kWidth], kWidth, tint,
                                GetParam().path);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* theirs = reinterpret_cast<const std::uint32_t*>(
                static_cast<std::uint8_t*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < kWidth; ++x, ++compared) {
                std::uint32_t mine = ours[std::size_t(y) * kWidth + x];
                // The counter moves only on a mismatch, so the first three wrong pixels of a tint
                // are printed and the later ones are just counted.
                if (mine != theirs[x] && wrong++ < 3)
                    ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << std::hex
                                  << ": picture " << pic[std::size_t(y) * kWidth + x] << " over "
                                  << under[std::size_t(y) * kWidth + x] << " gives " << mine << ", SDL "
                                  << theirs[x];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Guards against loops that passed by comparing nothing: 33 tints of 203 * 64 pixels make
    // 428736.
    EXPECT_EQ(compared, static_cast<long long>(tints.size()) * kWidth * kHeight);
    // The order matters: the texture belongs to the renderer, and the renderer draws into the
    // frame, so the surfaces go last.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(frame);
}

// A busy scene of tinted, translucent, stretched, sliced and opaque pictures and text, drawn twice so that
// pre-stretched copies are in use, through our blend and through SDL's alone.
class OwnBlendScene : public RenderTest, public ::testing::WithParamInterface<PathCase> {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!eng::BlendPathAvailable(GetParam().path)) GTEST_SKIP() << "not on this processor";
        MakeCamera()->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
        // The scene is built once per test from a fixed seed and both renderings draw that same
        // world, so the random values cannot make them differ.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> unit(0, 1);
        const char* pictures[] = {"Square", "Marble", "Brick", "Panel", "Wall"};
        for (int i = 0; i < 80; ++i) {
            eng::GameObject* o = world->CreateObject("Thing");
            o->transform().SetPosition({unit(random) * 5 - 2.5f, unit(random) * 9 - 4.5f, 0});
            o->transform().SetLocalScale({0.3f + unit(random) * 1.5f, 0.3f + unit(random) * 1.5f, 1});
            auto* s = o->AddComponent<eng::SpriteRenderer>();
            s->sprite = eng::Sprite::Named(pictures[i % 5]);
            // Opaque and translucent tints, and every fifth untinted.
            s->color = i % 5 == 0
                           ? eng::Color::white()
                           : eng::Color{unit(random), unit(random), unit(random), i % 3 ? 1.f : unit(random)};
            s->sortingOrder = i % 7;
            if (i % 9 == 0) {
                auto* t = o->AddComponent<eng::TextLabel>();
                t->text = std::to_string(i);
                t->fontSize = 0.5f;
                t->color = {unit(random), unit(random), unit(random), 0.5f + unit(random) / 2};
                // Above the pictures, whose orders run from 0 to 6, so the text blends over what
                // they have drawn.
                t->sortingOrder = 8;
            }
        }
        // An opaque gradient stretched over the whole view, untinted, under everything.
        eng::Image backdrop(54, 96);
        for (int y = 0; y < backdrop.height; ++y)
            for (int x = 0; x < backdrop.width; ++x) {
                std::uint8_t* p = backdrop.At(x, y);
                // The largest values are 53 * 4 = 212 and 95 * 2 = 190, so neither wraps in a
                // byte, and the image holds 54 * 96 = 5184 different colours.
                p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 2), p[2] = 90, p[3] = 255;
            }
        eng::SpriteLibrary::Shared().Define("BlendTestBackdrop", backdrop, 9.6f);
        eng::GameObject* o = world->CreateObject("Backdrop");
        auto* s = o->AddComponent<eng::SpriteRenderer>();
        s->sprite = eng::Sprite::Named("BlendTestBackdrop");
        s->sortingOrder = -100;
    }
    eng::Image Draw(const eng::OffscreenSettings& settings) {
        MakeRenderer(eng::MakeOffscreenVideo(540, 960, settings));
        Frames(1);
        renderer->DrawFrame();
        renderer->DrawFrame();
        eng::Image frame = renderer->Capture();
        // The world was handed a plain pointer, so the renderer is taken out of it before being
        // destroyed. The next Draw then starts with a renderer of its own.
        world->RemoveSystem(renderer.get());
        renderer.reset();
        return frame;
    }
};

TEST_P(OwnBlendScene, GivesTheSamePixelsAsSdlAlone) {
    eng::Image sdl = Draw({.ownBlend = false});
    eng::Image ours = Draw({.ownBlend = true, .blendPath = GetParam().path});
    // These sizes are asserted, not just expected, because the loop indexes our pixels by the size
    // of SDL's.
    ASSERT_EQ(sdl.width, 540);
    ASSERT_EQ(ours.width, sdl.width);
    ASSERT_EQ(ours.height, sdl.height);
    long long differing = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < sdl.rgba.size(); i += 4) {
        if (std::memcmp(&sdl.rgba[i], &ours.rgba[i], 4) != 0) ++differing;
        // The value serves only as a key for counting distinct pixels, so the machine's byte order
        // does not matter.
        std::uint32_t c;
        std::memcpy(&c, &sdl.rgba[i], 4);
        colours.insert(c);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 5000u) << "a busy frame, not a blank one";
}

INSTANTIATE_TEST_SUITE_P(Paths, OwnBlend, ::testing::ValuesIn(kPaths), ByLabel{});
INSTANTIATE_TEST_SUITE_P(Paths, OwnBlendScene, ::testing::ValuesIn(kPaths), ByLabel{});

}  // namespace
}  // namespace rendertest
