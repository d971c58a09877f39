/*
 * Renders real frames offscreen and compares single pixels with the colours that should be there.
 * A test adds sprites to the world or registers a draw source, draws with Frame or by stepping the
 * world, and then reads the image back at world or screen points. Draw sources run again for every
 * frame and often hold references to local variables, so they are removed, or the test ends,
 * before those variables go away. The last case swaps in the null video to show what remains
 * without pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"
#include "platform/render/text_label.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

// About 26 in each channel: dark, yet far enough from 0 that a frame which was never cleared to it
// does not pass as background.
constexpr Color kBackground{0.1f, 0.1f, 0.1f, 1};

class RendererTest : public RenderTest {
  protected:
    // The base comes first because it makes the world, which both the renderer and the camera
    // need.
    void SetUp() override {
        RenderTest::SetUp();
        MakeRenderer();
        camera = MakeCamera();
        camera->backgroundColor = kBackground;
    }
    // The picture's name also becomes the object's name. The sprite is drawn from the next frame
    // on.
    eng::SpriteRenderer* MakeSprite(const char* picture, Vec3 position, Color color, int order = 0,
                                    Vec3 scale = {1, 1, 1}) {
        eng::GameObject* o = world->CreateObject(picture);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        auto* s = o->AddComponent<eng::SpriteRenderer>();
        s->sprite = eng::Sprite::Named(picture);
        s->color = color;
        s->sortingOrder = order;
        return s;
    }
    // The frame's colour at a world point.
    Rgba At(const eng::Image& frame, Vec2 point) {
        // Uses the camera as it is now, so it must not be moved between drawing the frame and
        // reading it.
        return PixelAt(frame, camera->WorldToScreenPoint(point).xy());
    }
    eng::Image Frame() {
        // Draws at once without stepping the world, so no time passes and changes to sprites or
        // sources show in the very next call.
        renderer->DrawFrame();
        return renderer->Capture();
    }
    static std::filesystem::path TempFile(const char* name) {
        return std::filesystem::temp_directory_path() / (std::string("render_test_") + name);
    }

    eng::Camera* camera = nullptr;
};

TEST_F(RendererTest, ScreenshotHasTheSpritesTintAtItsWorldPoint) {
    const Color tint{0.2f, 0.6f, 0.9f, 1};
    MakeSprite("Square", {1, 2, 0}, tint);  // one world unit wide
    Frames(1);
    auto path = TempFile("tint.png");
    // A file left by an earlier run could otherwise be mistaken for the new one.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->SaveScreenshot(path));

    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The conversion gives bytes in the order red, green, blue, alpha, the layout eng::Image uses,
    // whatever format the loader chose. It returns a new surface, so the loaded one can be freed
    // right after.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    eng::Image frame(png->w, png->h);
    // Copied row by row because a surface may pad its rows: pitch can be larger than width * 4.
    for (int y = 0; y < png->h; ++y)
        std::memcpy(frame.At(0, y), static_cast<std::uint8_t*>(png->pixels) + y * png->pitch,
                    std::size_t(png->w) * 4);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);

    // At the camera's 96 pixels per unit, (1, 2) is screen point (366, 672). The square reaches
    // from 0.5 to 1.5 in x, so 1.4 is inside and 1.6 outside. A picture saved upside down would
    // show background at the first point.
    ExpectColor(At(frame, {1, 2}), tint);
    ExpectColor(At(frame, {1.4f, 2.4f}), tint);
    ExpectColor(At(frame, {1.6f, 2}), kBackground);
    ExpectColor(At(frame, {-1, -2}), kBackground);
}

TEST_F(RendererTest, HigherSortingOrderDrawsOnTopAndScreenDrawsOverTheWorld) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    // Red is made first but has the higher order, so sorting by creation alone would wrongly leave
    // blue on top.
    MakeSprite("Square", {0, 0, 0}, red, 1);
    MakeSprite("Square", {0, 0, 0}, blue, 0);  // made later, but lower
    MakeSprite("Square", {2, 0, 0}, blue, 50);
    Vec2 overWorld = camera->WorldToScreenPoint({2, 0, 0}).xy();
    renderer->AddDrawSource([&](eng::DrawList& list) {
        eng::QuadDraw q;
        q.space = eng::DrawSpace::Screen;
        q.center = overWorld;
        // The green quad covers 10 pixels to each side of the blue sprite's centre. The point at
        // 2.4 is about 38 pixels away, so it still shows blue.
        q.size = {20, 20};
        q.color = green;
        q.sortingOrder = -100;
        list.Add(q);
    });
    eng::Image frame = Frame();
    ExpectColor(At(frame, {0, 0}), red);
    ExpectColor(At(frame, {2, 0}), green);
    ExpectColor(At(frame, {2.4f, 0}), blue);
}

TEST_F(RendererTest, FillAmountShowsPartOfTheQuad) {
    struct Case {
        const char* name;
        eng::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> filled, empty;  // world points
    };
    using M = eng::FillMethod;
    // The quad spans -1 to 1 in both axes. A quarter from the right therefore fills x from 0.5 to
    // 1: 0.8 is lit and 0.2 is not. A radial quarter clockwise from the top is the upper right
    // quadrant; three quarters from the bottom run through left and top and leave out only the
    // lower right.
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.5f, {{-0.5f, 0}}, {{0.5f, 0}}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.25f, {{0.8f, 0}}, {{0.2f, 0}, {-0.5f, 0}}},
        {"vertical from the top", M::Vertical, 1, true, 0.25f, {{0, 0.8f}}, {{0, 0.2f}, {0, -0.8f}}},
        {"radial from the top, clockwise",
         M::Radial360,
         2,
         true,
         0.25f,
         {{0.5f, 0.5f}},
         {{-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}},
        {"radial from the top, counter-clockwise",
         M::Radial360,
         2,
         false,
         0.25f,
         {{-0.5f, 0.5f}},
         {{0.5f, 0.5f}, {-0.5f, -0.5f}}},
        {"radial three quarters from the bottom",
         M::Radial360,
         0,
         true,
         0.75f,
         {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
         {{0.5f, -0.5f}}},
    };
    const Color tint{1, 0.5f, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::QuadDraw q;
        q.sprite = eng::Sprite::Named("Square");
        q.size = {2, 2};
        q.color = tint;
        q.fillMethod = c.method;
        q.fillOrigin = c.origin;
        q.fillClockwise = c.clockwise;
        q.fillAmount = c.amount;
        // The source refers to q, which lives for one pass of the loop. It has to be removed at
        // the end of the pass, also because its fill would still show in the next case.
        auto id = renderer->AddDrawSource([&](eng::DrawList& list) { list.Add(q); });
        eng::Image frame = Frame();
        for (Vec2 p : c.filled)
            ExpectColor(At(frame, p), tint);
        for (Vec2 p : c.empty)
            ExpectColor(At(frame, p), kBackground);
        renderer->RemoveDrawSource(id);
    }
}

TEST_F(RendererTest, RotationFlipAndClipMoveThePixels) {
    const Color tint{0, 1, 1, 1};
    MakeSprite("Square", {0, 0, 0}, tint, 0, {2, 0.4f, 1})->transform().SetEulerAngles({0, 0, 45});
    // A half-and-half picture mirrored: its left half shows on the right.
    eng::Image halves(2, 1);
    halves.At(0, 0)[0] = 255, halves.At(0, 0)[3] = 255;
    halves.At(1, 0)[2] = 255, halves.At(1, 0)[3] = 255;
    // At 1 pixel per unit the picture is 2 by 1 units; the scale of 0.5 makes it 1 wide, from x =
    // 1 to 2 around its centre at 1.5.
    eng::SpriteLibrary::Shared().Define("Halves", halves, 1);
    eng::SpriteRenderer* mirrored = MakeSprite("Halves", {1.5f, 3, 0}, Color::white(), 0, {0.5f, 1, 1});
    mirrored->flipX = true;
    // A screen quad clipped to its lower half.
    renderer->AddDrawSource([](eng::DrawList& list) {
        eng::QuadDraw q;
        q.space = eng::DrawSpace::Screen;
        q.center = {100, 100};
        q.size = {40, 40};
        q.color = {1, 1, 0, 1};
        // The quad reaches from y = 80 to 120 and the clip ends at 100, so 90 is visible and 110
        // is cut off.
        q.clip = eng::Rect{0, 0, 540, 100};
        list.Add(q);
    });
    eng::Image frame = Frame();
    // Turned counter-clockwise: along the rising diagonal, not the falling one.
    ExpectColor(At(frame, {0.6f, 0.6f}), tint);
    // The bar is 2 long and 0.4 thick. (0.6, 0.6) lies 0.85 along it, within its half length of 1,
    // while (0.9, 0) is 0.64 off its axis, beyond the half thickness of 0.2.
    ExpectColor(At(frame, {-0.6f, -0.6f}), tint);
    ExpectColor(At(frame, {0.6f, -0.6f}), kBackground);
    ExpectColor(At(frame, {0.9f, 0}), kBackground);
    // Linear filtering blends the two texels near the middle; their ends stay pure.
    ExpectColor(At(frame, {1.05f, 3}), {0, 0, 1, 1}, 40);
    // The texel centres are at 1.25 and 1.75, so 1.05 and 1.95 lie outside the zone where the two
    // colours mix.
    ExpectColor(At(frame, {1.95f, 3}), {1, 0, 0, 1}, 40);
    ExpectColor(PixelAt(frame, {100, 90}), {1, 1, 0, 1});
    ExpectColor(PixelAt(frame, {100, 110}), kBackground);
}

TEST_F(RendererTest, SlicedPanelsKeepTheirCorners) {
    // "Panel" is 96 pixels with a 28-pixel corner radius and a 32-pixel border.
    for (bool sliced : {true, false}) {
        SCOPED_TRACE(sliced ? "sliced" : "stretched");
        eng::QuadDraw q;
        q.space = eng::DrawSpace::Screen;
        q.sprite = eng::Sprite::Named("Panel");
        q.center = {270, 500};
        q.size = {400, 100};
        q.sliced = sliced;
        auto id = renderer->AddDrawSource([&](eng::DrawList& list) { list.Add(q); });
        // The quad is 400 by 100 around (270, 500). Its height leaves room for two borders of 32,
        // so slicing keeps the corners at their own size.
        eng::Image frame = Frame();
        Vec2 corner{70, 450};  // bottom-left of the quad
        ExpectColor(PixelAt(frame, corner + Vec2{1, 1}), kBackground);
        ExpectColor(PixelAt(frame, corner + Vec2{200, 50}), Color::white());
        // Inside a 28-pixel rounded corner, outside the stretched one.
        Rgba near = PixelAt(frame, corner + Vec2{20, 8});
        // Sliced, the point (20, 8) is about 21.5 from the corner's centre at (28, 28), inside the
        // radius. Stretched, it maps back to about (4.8, 7.7) in the picture, some 31 from that
        // centre, and so falls outside.
        if (sliced)
            ExpectColor(near, Color::white(), 10);
        else
            ExpectColor(near, kBackground, 10);
        renderer->RemoveDrawSource(id);
    }
}

TEST_F(RendererTest, TextLabelsRenderGlyphs) {
    ASSERT_TRUE(eng::Fonts::Available());
    Vec2 one = eng::Fonts::Measure("8", 32), three = eng::Fonts::Measure("888", 32);
    EXPECT_GT(one.x, 0);
    // Digits of equal width are expected, with 2 pixels left for rounding. The factor 1.8 in the
    // next checks allows for the same instead of asking for an exact double.
    EXPECT_NEAR(three.x, 3 * one.x, 2);
    EXPECT_GT(eng::Fonts::Measure("8", 64).y, 1.8f * one.y);
    EXPECT_GT(eng::Fonts::Measure("8\n8", 32).y, 1.8f * one.y);

    eng::GameObject* o = world->CreateObject("Label");
    auto* label = o->AddComponent<eng::TextLabel>();
    label->fontSize = 1;
    label->color = Color::white();
    // Counts the lit pixels and their horizontal extent around the label.
    auto lit = [&](int& left, int& right) {
        eng::Image frame = Frame();
        int count = 0;
        // Start values that any lit pixel replaces. With nothing lit they stay as they are, so the
        // extent is of use only when the count is above 0.
        left = 1 << 30, right = -1;
        // The window is 400 by 200 pixels around the middle of the frame, where the label's object
        // stands at the world origin.
        for (int y = 380; y < 580; ++y)
            for (int x = 70; x < 470; ++x)
                if (frame.At(x, y)[0] > 128) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return count;
    };
    int left = 0, right = 0;
    label->text = "";
    EXPECT_EQ(lit(left, right), 0);
    label->text = "8";
    EXPECT_GT(lit(left, right), 50);
    int narrow = right - left;
    // Centred on the object: about as much of it left of the centre as right of it.
    EXPECT_NEAR((left + right) / 2.0, 270, 3);
    label->text = "888";
    EXPECT_GT(lit(left, right), 150);
    // Compared with 2 and not 3 times the width, because the extent of the ink leaves out the
    // space at the outer sides of the digits.
    EXPECT_GT(right - left, 2 * narrow);
}

TEST_F(RendererTest, ScreenTextIsAlignedInItsRectangle) {
    eng::TextDraw t;
    t.space = eng::DrawSpace::Screen;
    t.text = "Hi";
    t.fontSize = 40;
    t.color = Color::white();
    t.rect = {100, 100, 300, 200};
    t.alignment = eng::TextAlignment::UpperLeft;
    // Captures t by reference, so the new alignment set further down shows in the next frame
    // without adding the source again.
    renderer->AddDrawSource([&](eng::DrawList& list) { list.Add(t); });
    auto litIn = [](const eng::Image& frame, eng::Rect r) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x)
                if (PixelAt(frame, {float(x), float(y)}).r > 128) ++n;
        return n;
    };
    eng::Image frame = Frame();
    // The rectangle runs from x = 100 to 400 and y = 100 to 300. Its upper left part, 60 high, has
    // room for a line of size 40.
    EXPECT_GT(litIn(frame, {100, 240, 100, 60}), 20);  // upper left
    EXPECT_EQ(litIn(frame, {300, 100, 100, 100}), 0);  // lower right
    t.alignment = eng::TextAlignment::LowerRight;
    frame = Frame();
    EXPECT_EQ(litIn(frame, {100, 240, 100, 60}), 0);
    EXPECT_GT(litIn(frame, {300, 100, 100, 60}), 20);
}

TEST_F(RendererTest, FramesAreSkippedWhenNotDrawnButScreenshotsStillDraw) {
    renderer->SetDrawFrames(false);
    int calls = 0;
    renderer->AddDrawSource([&](eng::DrawList&) { ++calls; });
    Frames(3);
    // Neither the counter nor the source moves: a skipped frame does not even build its draw list.
    EXPECT_EQ(renderer->framesDrawn(), 0);
    EXPECT_EQ(calls, 0);
    auto path = TempFile("skipped.png");
    // Nothing has been drawn so far, so saving draws a frame of its own, which calls the source
    // once.
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
    EXPECT_EQ(calls, 1);

    renderer->SetDrawFrames(true);
    Frames(2);
    // One frame from the screenshot and two from the steps make 3.
    EXPECT_EQ(renderer->framesDrawn(), 3);
    // A folder that cannot exist: its parent is a file.
    auto blocker = TempFile("blocker");
    std::FILE* f = std::fopen(blocker.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A path that cannot be written gives false and no exception.
    EXPECT_FALSE(renderer->SaveScreenshot(blocker / "x.png"));
    std::filesystem::remove(blocker);
}

// The null video keeps each frame's draw list and no pixels.
TEST_F(RenderTest, NullVideoRecordsTheDrawListOnly) {
    // Starts from the plain fixture, since RendererTest would already have put an offscreen
    // renderer into the world.
    MakeRenderer(eng::MakeNullVideo(540, 960));
    MakeCamera();
    auto* s = world->CreateObject("Square")->AddComponent<eng::SpriteRenderer>();
    s->sprite = eng::Sprite::Named("Square");
    s->color = {1, 0, 0, 1};
    Frames(2);
    // Frames count as drawn even though no pixels exist, so logic that waits for frames works here
    // too.
    EXPECT_EQ(renderer->framesDrawn(), 2);
    ASSERT_EQ(renderer->lastDrawList().quads().size(), 1u);
    EXPECT_EQ(renderer->lastDrawList().quads()[0].color, s->color);
    EXPECT_STREQ(renderer->video().name(), "null");
    EXPECT_EQ(renderer->letterbox().scale, 1);

    // Set up before the calls that fail, so that it is there to catch their message.
    eng::LogCapture log;
    // An image of width 0 is how Capture says that there is nothing to read. SaveScreenshot then
    // logs an error and must not leave an empty file behind.
    EXPECT_EQ(renderer->Capture().width, 0);
    auto path = std::filesystem::temp_directory_path() / "render_test_null.png";
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->SaveScreenshot(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "Renderer: no frame to save to " + path.string()));
}

}  // namespace
}  // namespace rendertest
