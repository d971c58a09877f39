// Two worlds drawing text on two threads at once: each opens, shapes and rasterises in a FreeType library
// of its own, so each draws exactly what it draws alone. Built under ThreadSanitizer too (scripts/test.sh).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/render/camera.h"
#include "platform/render/register.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"
#include "platform/render/texture_source.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

// Frames of changing counters and timers at several sizes and both weights, so that both threads keep
// opening faces and rasterising glyphs they have not met yet while the other does too.
eng::Image DrawCounters(int seed) {
    eng::ComponentRegistry registry;
    eng::RegisterRenderComponents(registry);
    eng::Image frame;
    {
        eng::World world;
        eng::RendererOptions options = Offscreen();
        eng::Renderer renderer(world, eng::MakeOffscreenVideo(options.logicalWidth, options.logicalHeight),
                               options);
        world.AddSystem(&renderer);
        eng::GameObject* cameraObject = world.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<eng::Camera>()->orthographicSize = 5;
        std::vector<eng::TextLabel*> labels;
        for (int i = 0; i < 8; ++i) {
            eng::GameObject* o = world.CreateObject("Label");
            o->transform().SetPosition({0, 4.f - float(i), 0});
            auto* label = o->AddComponent<eng::TextLabel>();
            label->fontSize = 0.2f + 0.13f * float(i + seed);
            label->bold = (i + seed) % 2 == 0;
            labels.push_back(label);
        }
        for (int f = 0; f < 24; ++f) {
            for (std::size_t i = 0; i < labels.size(); ++i)
                labels[i]->text = i % 2 == 0 ? std::to_string(seed * 7919 + f * 131 + int(i))
                                             : "Come back in 0" + std::to_string((f + seed) % 10) + ":5" +
                                                   std::to_string(int(i)) + " to more Withdrawal";
            renderer.DrawFrame();
        }
        frame = renderer.Capture();
        world.RemoveSystem(&renderer);
    }
    return frame;
}

// Side by side first, so that neither thread finds fonts or glyphs that an earlier run left behind.
TEST(TextOnTwoThreads, EachWorldDrawsWhatItDrawsAlone) {
    // SDL keeps one description of each pixel layout for the process, made by the first surface and freed
    // with the last, under a spin lock of its own that ThreadSanitizer cannot see. Held here, neither
    // thread makes or frees it, so the sanitizer watches only what the worlds own.
    SDL_PixelFormat* layout = SDL_AllocFormat(eng::kFramePixelFormat);
    eng::Image firstBeside, secondBeside;
    std::thread a([&] { firstBeside = DrawCounters(1); });
    std::thread b([&] { secondBeside = DrawCounters(2); });
    a.join();
    b.join();
    SDL_FreeFormat(layout);

    const eng::Image firstAlone = DrawCounters(1), secondAlone = DrawCounters(2);
    ASSERT_FALSE(firstAlone.rgba.empty());
    ASSERT_NE(firstAlone.rgba, secondAlone.rgba);
    EXPECT_EQ(firstBeside.rgba, firstAlone.rgba);
    EXPECT_EQ(secondBeside.rgba, secondAlone.rgba);
}

}  // namespace
}  // namespace rendertest
