// Where the renderer's frames go: a desktop window, an offscreen surface, or nowhere. The window and the
// offscreen surface are drawn with SDL; the null video draws nothing (the renderer still builds and keeps
// each frame's draw list), for runs that never look at pixels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/sprite.h"
#include "platform/render/tinted_blend.h"

namespace eng {

// What a frame is seen through: the main camera's projection, when there is a main camera.
struct FrameView {
    bool haveCamera = false;
    Vec2 eye;
    float unit = 1;  // logical pixels per world unit
    Color background = Color::black();
};

class Video {
  public:
    virtual ~Video() = default;
    virtual const char* name() const = 0;
    // How the logical screen fits into the output as it is now (a window can be resized).
    virtual Letterbox letterbox() const = 0;
    virtual bool hasWindow() const { return false; }
    // Reads the window's events into Input.
    virtual void PumpEvents() {}
    // The window was closed (or the system asked the game to quit).
    virtual bool quitRequested() const { return false; }
    // Desktop fullscreen (F11 or Alt+Enter in the window toggles it); only a window has it.
    virtual bool fullscreen() const { return false; }
    virtual void SetFullscreen(bool) {}
    // Turns the frame's draw list into pixels.
    virtual void Draw(const DrawList& list, const FrameView& view) = 0;
    // Shows the drawn frame.
    virtual void Present() {}
    // The play field's pixels in the last drawn frame, rows from the top; empty, with an error logged,
    // when this video keeps no pixels.
    virtual Image Capture() const = 0;
};

struct WindowSettings {
    int width = 405, height = 720;  // when nothing is remembered
    std::string title = "PentaShot";
    bool vsync = true;
    // Where the window's size, position and fullscreen state are remembered between runs; empty: nowhere.
    std::filesystem::path placementFile;
};

struct OffscreenSettings {
    // Tinted 1:1 copies blended by us (SDL's pixels, several times faster) instead of SDL's generic
    // routine; off, every copy goes through SDL.
    bool ownBlend = true;
    BlendPath blendPath = BlendPath::Fastest;
};

// A resizable window letterboxing the logical screen; with no video driver or no window it logs why and
// gives an offscreen video instead.
std::unique_ptr<Video> MakeWindowVideo(int logicalWidth, int logicalHeight,
                                       const WindowSettings& settings = {});
// SDL's software renderer drawing into a surface of the logical size; needs no video driver.
std::unique_ptr<Video> MakeOffscreenVideo(int logicalWidth, int logicalHeight,
                                          const OffscreenSettings& settings = {});
std::unique_ptr<Video> MakeNullVideo(int logicalWidth, int logicalHeight);

}  // namespace eng
