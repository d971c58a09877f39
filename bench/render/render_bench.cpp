// One offscreen frame of a play field: 60 bricks, 4 walls, 50 marbles and a few labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/register.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"

namespace {

// Members are destroyed in reverse order, so the renderer goes before the world it was built on.
// Keep the world declared first.
struct Scene {
    eng::World world;
    std::unique_ptr<eng::Renderer> renderer;

    // The first `labels` of the 60 bricks carry a number; `video` selects the offscreen blending.
    explicit Scene(int labels, eng::OffscreenSettings video = {}) {
        eng::RendererOptions o;
        // Joined by the compiler, so the macro must expand to a string literal.
        o.spritesDirectory = PENTASHOT_SOURCE_CONTENT_DIR "/Sprites";
        renderer = std::make_unique<eng::Renderer>(
            world, eng::MakeOffscreenVideo(o.logicalWidth, o.logicalHeight, video), o);
        world.AddSystem(renderer.get());

        eng::GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<eng::Camera>();

        const eng::Color colors[] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {1, 0.92f, 0.02f, 1}, {0, 1, 0, 1}};
        // Six columns by ten rows, from (-2.25, 4) to (2.25, -0.95). Four colours over six columns
        // shift each row by two, so row 1 starts with colour 6 % 4 = 2.
        for (int i = 0; i < 60; ++i) {
            eng::GameObject* b = world.CreateObject("Brick");
            b->transform().SetPosition({-2.25f + float(i % 6) * 0.9f, 4 - float(i / 6) * 0.55f, 0});
            b->transform().SetLocalScale({0.8f, 0.5f, 1});
            auto* s = b->AddComponent<eng::SpriteRenderer>();
            s->sprite = eng::Sprite::Named("Brick");
            s->color = colors[i % 4];
            // Labels cycle through 1 to 9: brick 8 shows 9 and brick 9 shows 1 again. The label
            // shares its brick's object and position, so its sorting order is set explicitly.
            if (i < labels) {
                auto* t = b->AddComponent<eng::TextLabel>();
                t->text = std::to_string(1 + i % 9);
                t->fontSize = 0.6f;
                t->color = eng::Color::black();
                t->sortingOrder = 1;
            }
        }
        // Each pair is a position and a scale: two sides at x = -2.8 and 2.8, then top and bottom
        // at y = 5 and -5.
        const eng::Vec3 walls[][2] = {{{-2.8f, 0, 0}, {0.1f, 10, 1}},
                                      {{2.8f, 0, 0}, {0.1f, 10, 1}},
                                      {{0, 5, 0}, {5.6f, 0.1f, 1}},
                                      {{0, -5, 0}, {5.6f, 0.1f, 1}}};
        for (const auto& w : walls) {
            eng::GameObject* o2 = world.CreateObject("Wall");
            o2->transform().SetPosition(w[0]);
            o2->transform().SetLocalScale(w[1]);
            o2->AddComponent<eng::SpriteRenderer>()->sprite = eng::Sprite::Named("Wall");
        }
        // Ten columns by five rows from y = -3 up to -1.4, just short of the lowest bricks at
        // -0.95.
        for (int i = 0; i < 50; ++i) {
            eng::GameObject* m = world.CreateObject("Marble");
            m->transform().SetPosition({-2.5f + float(i % 10) * 0.5f, -3 + float(i / 10) * 0.4f, 0});
            auto* s = m->AddComponent<eng::SpriteRenderer>();
            s->sprite = eng::Sprite::Named("Marble");
            s->color = colors[i % 4];
        }
        // These add to the brick labels: an argument of 8 draws 11 labels in all, 60 draws 63.
        for (const char* text : {"MOVES 12", "COINS 340", "WAVE 2/5"}) {
            eng::GameObject* l = world.CreateObject("Header");
            l->transform().SetPosition({0, 4.6f, 0});
            auto* t = l->AddComponent<eng::TextLabel>();
            t->text = text;
            t->fontSize = 0.3f;
        }
        world.Step(1.f / 60);  // starts the components and fills the texture caches
    }
};

// Calls DrawFrame without stepping the world, so only drawing is timed. The constructor's step has
// already paid for the first frame's loading.
void BM_RenderFrameOffscreen(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.renderer->DrawFrame();
        benchmark::DoNotOptimize(scene.renderer->framesDrawn());
    }
    // The length of the last frame's draw list, to read the time against.
    state.counters["commands"] = double(scene.renderer->lastDrawList().size());
}
BENCHMARK(BM_RenderFrameOffscreen)->Arg(8)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same frame with every tinted copy left to SDL's blend: what our own blend saves.
void BM_RenderFrameOffscreenSdlBlend(benchmark::State& state) {
    // Uses the same 8 labels as the first argument above; compare it with that run only.
    Scene scene(int(state.range(0)), {.ownBlend = false});
    for (auto _ : state) {
        scene.renderer->DrawFrame();
        benchmark::DoNotOptimize(scene.renderer->framesDrawn());
    }
}
BENCHMARK(BM_RenderFrameOffscreenSdlBlend)->Arg(8)->Unit(benchmark::kMicrosecond);

// The frame loop with drawing switched off, as play tests run it: the renderer must cost next to nothing.
void BM_FrameWithoutDrawing(benchmark::State& state) {
    Scene scene(8);
    // Turned off after the constructor has drawn its first frame, so what remains is the step of a
    // scene already started.
    scene.renderer->SetDrawFrames(false);
    for (auto _ : state)
        scene.world.Step(1.f / 60);
}
BENCHMARK(BM_FrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
