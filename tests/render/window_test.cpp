// The desktop window on SDL's dummy driver: its events (fullscreen keys, focus, wheel, pointer) reach
// Input through the window's own event pump, the letterbox keeps the aspect, and the window's size and
// place are remembered between runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/records.h"
#include "platform/core/world.h"
#include "platform/render/video.h"
#include "platform/render/window_placement.h"
#include "support/sdl_events.h"
#include "x_server.h"

namespace rendertest {
namespace {

using eng::Vec2;

constexpr int kLogicalW = 540, kLogicalH = 960;

using testsupport::PushKey;
using testsupport::PushMotion;
using testsupport::PushWheel;
using testsupport::PushWindowEvent;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pentashot-window-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        video.reset();
        std::filesystem::remove_all(dir);
    }
    void Open() {
        eng::WindowSettings settings;
        settings.vsync = false;
        settings.placementFile = dir / eng::kWindowPlacementFile;
        video = eng::MakeWindowVideo(kLogicalW, kLogicalH, settings);
        ASSERT_TRUE(video->hasWindow()) << "the dummy driver opens windows";
    }
    // One frame's worth of events.
    void Pump() {
        eng::Input::BeginFrame();
        video->PumpEvents();
    }
    eng::WindowPlacement Saved() {
        eng::WindowPlacement p;
        std::ifstream in(dir / eng::kWindowPlacementFile);
        eng::RecordFromJson(eng::Json::parse(in), p, "window.json");
        return p;
    }
    void WriteFile(const std::string& text) { std::ofstream(dir / eng::kWindowPlacementFile) << text; }

    std::filesystem::path dir;
    eng::World world;  // the window's events feed this world's input
    std::unique_ptr<eng::Video> video;
};

struct MappingCase {
    const char* name;
    Vec2 windowPoints, outputPixels;
    Vec2 point;   // in window points
    Vec2 screen;  // where it lands on the logical screen
};

TEST(Letterbox, WindowPointsMapToTheLogicalScreenThroughBarsAndHiDpi) {
    const MappingCase cases[] = {
        {"same size, top left", {540, 960}, {540, 960}, {0, 0}, {0, 960}},
        {"half size, centre", {270, 480}, {270, 480}, {135, 240}, {270, 480}},
        // A 2x HiDPI window: events come in points, the picture is drawn in twice as many pixels.
        {"hidpi, bottom right", {270, 480}, {540, 960}, {270, 480}, {540, 0}},
        // Desktop fullscreen on a wide display: bars left and right (scale 0.8, 296 pixels each side).
        {"wide, left edge of the picture", {1024, 768}, {1024, 768}, {296, 384}, {0, 480}},
        {"wide, right edge", {1024, 768}, {1024, 768}, {728, 0}, {540, 960}},
        {"wide, on the left bar", {1024, 768}, {1024, 768}, {96, 384}, {-250, 480}},
        // A tall, narrow window: bars above and below.
        {"tall, top edge of the picture", {540, 1200}, {540, 1200}, {270, 120}, {270, 960}},
        {"tall hidpi, centre", {270, 600}, {540, 1200}, {135, 300}, {270, 480}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = eng::Letterbox::Fit(kLogicalW, kLogicalH, int(c.outputPixels.x), int(c.outputPixels.y));
        Vec2 s = box.WindowPointToScreen(c.point, c.windowPoints, c.outputPixels);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f);
        EXPECT_NEAR(s.y, c.screen.y, 0.01f);
    }
}

TEST_F(WindowTest, F11AndAltEnterToggleDesktopFullscreenKeepingTheAspectAndThePointerMapping) {
    Open();
    Pump();
    ASSERT_FALSE(video->fullscreen());

    PushKey(SDLK_F11);
    Pump();
    ASSERT_TRUE(video->fullscreen());
    Pump();  // the resize reaches the renderer
    eng::Letterbox box = video->letterbox();
    EXPECT_NEAR(box.scale, 0.8f, 1e-4f) << "the dummy display is 1024 x 768: the picture's height fills it";
    EXPECT_NEAR(box.offset.x, 296, 0.5f);
    EXPECT_NEAR(box.offset.y, 0, 0.5f);
    EXPECT_FALSE(eng::Input::GetKey(eng::KeyCode::F1)) << "the window's keys reach no game key";

    // The pointer lands where the picture shows: the display's centre is the screen's centre, the edge of
    // the left bar is the screen's left edge.
    PushMotion(512, 384);
    Pump();
    EXPECT_NEAR(eng::Input::mousePosition().x, 270, 0.01f);
    EXPECT_NEAR(eng::Input::mousePosition().y, 480, 0.01f);
    PushMotion(296, 767);
    Pump();
    EXPECT_NEAR(eng::Input::mousePosition().x, 0, 0.01f);
    EXPECT_NEAR(eng::Input::mousePosition().y, 1.25f, 0.01f);

    // Alt+Enter goes back; the Enter of it is not the game's Return.
    PushKey(SDLK_RETURN, KMOD_LALT);
    Pump();
    EXPECT_FALSE(video->fullscreen());
    EXPECT_FALSE(eng::Input::GetKeyDown(eng::KeyCode::Return));
    EXPECT_EQ(eng::Input::inputString(), "");
    PushKey(SDLK_RETURN);
    Pump();
    EXPECT_TRUE(eng::Input::GetKeyDown(eng::KeyCode::Return)) << "a plain Enter is still the game's";
}

TEST_F(WindowTest, FocusLossMinimisingAndTheWheelReachInput) {
    Open();
    Pump();
    ASSERT_TRUE(eng::Input::windowFocused());
    for (Uint8 lost : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(int(lost));
        PushWindowEvent(lost);
        Pump();
        EXPECT_FALSE(eng::Input::windowFocused());
        EXPECT_TRUE(eng::Input::windowFocusLost());
        Pump();
        EXPECT_FALSE(eng::Input::windowFocusLost()) << "the loss is one frame's news";
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Pump();
        EXPECT_TRUE(eng::Input::windowFocused());
    }

    // A notch down, a trackpad's fraction to the right, and natural scrolling flipping both.
    PushWheel(0, -1);
    PushWheel(0.25f, 0);
    Pump();
    EXPECT_FLOAT_EQ(eng::Input::mouseScrollDelta().x, 0.25f);
    EXPECT_FLOAT_EQ(eng::Input::mouseScrollDelta().y, -1);
    PushWheel(0, -1, SDL_MOUSEWHEEL_FLIPPED);
    Pump();
    EXPECT_FLOAT_EQ(eng::Input::mouseScrollDelta().y, 1);
    Pump();
    EXPECT_EQ(eng::Input::mouseScrollDelta(), Vec2{}) << "the wheel is one frame's";
    eng::Input::AddScroll({0, 1});
    eng::Input::ConsumeScroll();
    EXPECT_EQ(eng::Input::mouseScrollDelta(), Vec2{}) << "a scroll view took it";
    EXPECT_FLOAT_EQ(eng::Input::rawScrollDelta().y, 1);
}

TEST_F(WindowTest, TheSizePlaceAndFullscreenAreRememberedAndRestoredOnAVisibleDisplay) {
    eng::LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains("no saved size in " + (dir / "window.json").string()));
    video.reset();
    eng::WindowPlacement first = Saved();
    EXPECT_EQ(first.width, 405);
    EXPECT_EQ(first.height, 720);
    EXPECT_FALSE(first.fullscreen);

    // Left far off to the right of the only display (a monitor unplugged since), too tall, fullscreen.
    WriteFile(R"({"x": 3000, "y": 40, "width": 500, "height": 2000, "fullscreen": true})");
    Open();
    EXPECT_TRUE(video->fullscreen());
    PushKey(SDLK_F11);
    Pump();
    ASSERT_FALSE(video->fullscreen());
    video.reset();
    eng::WindowPlacement restored = Saved();
    EXPECT_EQ(restored.width, 500);
    EXPECT_EQ(restored.height, 768) << "no taller than the display";
    EXPECT_GE(restored.x, 0);
    EXPECT_LE(restored.x + restored.width, 1024) << "whole on the display";
    EXPECT_EQ(restored.y, 0);
}

TEST_F(WindowTest, ACorruptedFileOpensAtTheDefaultSizeWithALineNamingIt) {
    const char* bad[] = {"{\"width\": 400,", "[1, 2]", R"({"width": "wide", "height": 700})",
                         R"({"width": 0, "height": 700})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        WriteFile(text);
        eng::LogCapture log;
        Open();
        EXPECT_TRUE(
            log.ContainsAt(eng::LogLevel::Warning, (dir / "window.json").string() + " is unreadable"));
        video.reset();
        EXPECT_EQ(Saved().width, 405) << "the default size, saved over the bad file";
        EXPECT_EQ(Saved().height, 720);
    }
}

// Under a bare X server (ctest runs this under xvfb-run, which starts no window manager), F11 has nobody to
// ask: the window covers its display by itself and comes back, and the picture is drawn for the size the
// window really has each way, not for the size SDL asked for.
TEST_F(WindowTest, F11WithNoWindowManagerFillsTheDisplayAndDrawsForTheRealSize) {
    Open();
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "needs an X server with no window manager";
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // The X server answers in its own time: pump until the window has the size, or give up.
    auto settlesAt = [&](XWindowSize want) {
        for (int i = 0; i < 200; ++i) {
            Pump();
            if (TopLevelWindowSize("PentaShot") == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    auto drawnFor = [&](XWindowSize size) {
        eng::Letterbox want = eng::Letterbox::Fit(kLogicalW, kLogicalH, size.width, size.height);
        eng::Letterbox box = video->letterbox();
        EXPECT_NEAR(box.scale, want.scale, 1e-4f);
        EXPECT_NEAR(box.offset.x, want.offset.x, 0.5f);
        EXPECT_NEAR(box.offset.y, want.offset.y, 0.5f);
    };
    const XWindowSize windowed{405, 720};
    ASSERT_TRUE(settlesAt(windowed));

    PushKey(SDLK_F11);
    ASSERT_TRUE(settlesAt({display.w, display.h})) << "the window covers the display";
    EXPECT_TRUE(video->fullscreen());
    drawnFor({display.w, display.h});

    PushKey(SDLK_F11);
    ASSERT_TRUE(settlesAt(windowed)) << "and comes back to the size it had";
    EXPECT_FALSE(video->fullscreen());
    drawnFor(windowed);
    video.reset();
    EXPECT_EQ(Saved().width, 405) << "the size remembered is the window's, not the display's";
    EXPECT_FALSE(Saved().fullscreen);
}

struct ClampCase {
    const char* name;
    eng::WindowPlacement in;
    eng::WindowPlacement out;
};

TEST(WindowPlacement, ARestoredWindowLiesWholeOnTheDisplayItOverlapsMost) {
    // Two displays side by side; the second is smaller and lower.
    const std::vector<eng::DisplayArea> displays = {{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    const ClampCase cases[] = {
        {"on the first, unchanged", {100, 100, 405, 720}, {100, 100, 405, 720}},
        {"on the second, unchanged", {2000, 250, 405, 720}, {2000, 250, 405, 720}},
        {"hanging off the first's left and top", {-200, -50, 405, 720}, {0, 0, 405, 720}},
        {"mostly on the second, below its bottom", {2500, 700, 405, 720}, {2500, 280, 405, 720}},
        {"taller than the second", {2000, 200, 405, 1000}, {2000, 200, 405, 800}},
        {"on no display: centred on the first", {5000, 5000, 400, 600}, {760, 240, 400, 600}},
        {"below the minimum", {10, 10, 20, 30}, {10, 10, 135, 240}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::WindowPlacement p = eng::ClampToDisplays(c.in, displays, 135, 240);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
        EXPECT_EQ(p.width, c.out.width);
        EXPECT_EQ(p.height, c.out.height);
    }
}

}  // namespace
}  // namespace rendertest
