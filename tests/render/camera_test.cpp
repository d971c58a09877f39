/*
 * Checks how points map between the world, the logical screen and the window, which camera counts
 * as the main one, and how window events reach input. The camera cases work on the fixture's
 * world, while the letterbox cases need no world and work on plain numbers. The last case joins
 * the parts: it pushes SDL events into the queue, lets the renderer's BeginFrame carry them to
 * eng::Input, and compares the outcome with the letterbox mapping.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::Vec2;
using eng::Vec3;

class CameraTest : public RenderTest {};

TEST_F(CameraTest, ProjectsScreenPointsIntoTheWorldAndBack) {
    eng::Screen::SetSize(540, 960);
    struct Case {
        Vec3 eye;
        float size;
    };
    const Case cases[] = {{{0, 0, -10}, 5}, {{3, -2, -10}, 5}, {{-1.5f, 7, -4}, 8.5f}, {{0, 0, -10}, 0.75f}};
    for (const Case& c : cases) {
        eng::Camera* camera = MakeCamera(c.eye, c.size);
        // The screen centre is the eye; the top edge is orthographicSize above it.
        Vec3 center = camera->ScreenToWorldPoint({270, 480, 10});
        EXPECT_NEAR(center.x, c.eye.x, 1e-4);
        EXPECT_NEAR(center.y, c.eye.y, 1e-4);
        // The z of a screen point is a distance in front of the eye, so 10 from an eye at -10
        // gives world z 0.
        EXPECT_NEAR(center.z, c.eye.z + 10, 1e-4);
        EXPECT_NEAR(camera->ScreenToWorldPoint({270, 960, 0}).y, c.eye.y + c.size, 1e-4);
        // With a size of 5, 480 pixels of height cover 5 units, so the left edge lies 5 * 540 /
        // 960 = 2.8125 units from the eye.
        EXPECT_NEAR(camera->ScreenToWorldPoint({0, 480, 0}).x, c.eye.x - c.size * 540.f / 960.f, 1e-4);
        for (Vec2 s : {Vec2{0, 0}, Vec2{12.5f, 900}, Vec2{540, 960}, Vec2{400, 33}}) {
            Vec3 w = camera->ScreenToWorldPoint({s.x, s.y, 0});
            Vec3 back = camera->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-3);
            EXPECT_NEAR(back.y, s.y, 1e-3);
        }
        world->DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera* untagged = world->CreateObject("Side")->AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::main(), untagged);
    eng::Camera* tagged = MakeCamera();
    EXPECT_EQ(eng::Camera::main(), tagged);
    // The main camera is looked up again at each call, so switching off a component, or its whole
    // object, takes it out at once.
    tagged->SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), untagged);
    untagged->gameObject()->SetActive(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

TEST(Letterbox, MapsWindowPixelsToTheLogicalScreen) {
    struct Case {
        int windowW, windowH;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {540, 960, 1, {0, 0}},               // exact fit
        {1920, 1080, 1.125f, {656.25f, 0}},  // wide: bars left and right
        {540, 1920, 1, {0, 480}},            // tall: bars above and below
        {270, 480, 0.5f, {0, 0}},            // smaller than logical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        // The smaller ratio wins: 1920 / 540 is 3.56 but 1080 / 960 is 1.125, so the field is
        // 607.5 wide and (1920 - 607.5) / 2 = 656.25 is left on each side.
        auto box = eng::Letterbox::Fit(540, 960, c.windowW, c.windowH);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_NEAR(box.offset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(box.offset.y, c.offset.y, 1e-3);
        // The play field's top-left window corner is the logical top-left, its bottom-right the logical (540,
        // 0).
        Vec2 topLeft = box.WindowToScreen(c.offset);
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 960, 1e-3);
        Vec2 bottomRight = box.WindowToScreen({c.offset.x + 540 * c.scale, c.offset.y + 960 * c.scale});
        EXPECT_NEAR(bottomRight.x, 540, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        // In the 1920 wide window this x is 576, inside the left bar, so both mappings must carry
        // on past the field's edge without clamping.
        Vec2 back = box.ScreenToWindow(box.WindowToScreen({c.windowW * 0.3f, c.windowH * 0.7f}));
        EXPECT_NEAR(back.x, c.windowW * 0.3f, 1e-3);
        EXPECT_NEAR(back.y, c.windowH * 0.7f, 1e-3);
        EXPECT_TRUE(box.Inside({c.windowW / 2.f, c.windowH / 2.f}));
    }
    auto wide = eng::Letterbox::Fit(540, 960, 1920, 1080);
    EXPECT_FALSE(wide.Inside({100, 540}));  // in the left bar
}

// The real event path: a click in a window of another shape lands on the logical pixel under it.
TEST_F(CameraTest, WindowClicksReachInputInLogicalPixels) {
    eng::Renderer& r =
        MakeRenderer(eng::MakeWindowVideo(540, 960, {.width = 1080, .height = 960, .vsync = false}));
    if (!r.hasWindow()) GTEST_SKIP() << "no video driver for a window here";
    int ww = 0, wh = 0;
    // SDL numbers windows from 1, so this finds the renderer's window as long as it is the first
    // one made.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    // The size is read back because the system may not grant the one asked for. At 1080 by 960 the
    // scale is 1 and each bar 270 wide, so logical (100, 200) is window (370, 760).
    SDL_GetWindowSize(window, &ww, &wh);
    auto box = eng::Letterbox::Fit(540, 960, ww, wh);
    Vec2 target = box.ScreenToWindow({100, 200});

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // The cast drops the fraction of a pixel, which the tolerance of 1.5 below allows for.
    e.button.x = int(target.x);
    e.button.y = int(target.y);
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    // Input starts its frame first, since that clears what lasts one frame; the renderer then
    // feeds the queued events in. In the other order the click would be gone before the checks.
    eng::Input::BeginFrame();
    r.BeginFrame();
    EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(eng::Input::GetKeyDown(eng::KeyCode::Escape));
    EXPECT_NEAR(eng::Input::mousePosition().x, 100, 1.5);
    EXPECT_NEAR(eng::Input::mousePosition().y, 200, 1.5);
    EXPECT_FALSE(r.quitRequested());

    // Typed text arrives as one string a frame, backspace and Return as control characters.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Zoë");
    SDL_PushEvent(&typed);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    eng::Input::BeginFrame();
    r.BeginFrame();
    EXPECT_EQ(eng::Input::inputString(), "Zoë\b");
    eng::Input::BeginFrame();
    EXPECT_EQ(eng::Input::inputString(), "") << "text lasts one frame";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    r.BeginFrame();
    EXPECT_TRUE(r.quitRequested());
}

}  // namespace
}  // namespace rendertest
