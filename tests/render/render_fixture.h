// A world with the render room's types and an offscreen renderer over the game's pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/register.h"
#include "platform/render/renderer.h"

namespace rendertest {

// Only the sprites directory is set; the other options, the logical size among them, keep their
// defaults.
inline eng::RendererOptions Offscreen() {
    eng::RendererOptions o;
    o.spritesDirectory = PENTASHOT_SOURCE_CONTENT_DIR "/Sprites";
    return o;
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::RegisterRenderComponents(registry);
        world = std::make_unique<eng::World>();
    }
    void TearDown() override {
        // The world was given a bare pointer to the renderer, so it is taken off before either is
        // destroyed. A test that made no renderer has none to remove.
        if (renderer) world->RemoveSystem(renderer.get());
        world.reset();
        renderer.reset();
    }
    eng::Renderer& MakeRenderer(eng::RendererOptions options = Offscreen()) {
        return MakeRenderer(eng::MakeOffscreenVideo(options.logicalWidth, options.logicalHeight), options);
    }
    // Takes ownership of the video. Call it at most once per test, because TearDown removes only
    // the renderer held last.
    eng::Renderer& MakeRenderer(std::unique_ptr<eng::Video> video,
                                eng::RendererOptions options = Offscreen()) {
        renderer = std::make_unique<eng::Renderer>(*world, std::move(video), options);
        world->AddSystem(renderer.get());
        return *renderer;
    }
    // The black, opaque background makes uncovered pixels easy to tell from drawn ones. The
    // returned pointer must not be used once TearDown has destroyed the world.
    eng::Camera* MakeCamera(eng::Vec3 position = {0, 0, -10}, float size = 5) {
        eng::GameObject* o = world->CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(position);
        auto* camera = o->AddComponent<eng::Camera>();
        camera->orthographicSize = size;
        camera->backgroundColor = {0, 0, 0, 1};
        return camera;
    }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i)
            world->Step(dt);
    }

    eng::ComponentRegistry registry;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::Renderer> renderer;
};

// The colour of a logical screen pixel (origin bottom left) in a captured frame, in 0..255.
struct Rgba {
    int r, g, b, a;
};
inline Rgba PixelAt(const eng::Image& image, eng::Vec2 screen) {
    // Image rows run from the top, so y is flipped: in a frame 960 high, screen y 0 reads row 959.
    // Fractions are cut off, and y must stay below the height or the row becomes negative.
    int x = int(screen.x), y = image.height - 1 - int(screen.y);
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}
inline void ExpectColor(Rgba actual, eng::Color expected, int tolerance = 3) {
    // Expected channels run from 0 to 1 and are scaled to bytes: 0.5 becomes 127.5, so 125 to 130
    // pass by default. Alpha is not compared.
    EXPECT_NEAR(actual.r, expected.r * 255, tolerance);
    EXPECT_NEAR(actual.g, expected.g * 255, tolerance);
    EXPECT_NEAR(actual.b, expected.b * 255, tolerance);
}

}  // namespace rendertest
