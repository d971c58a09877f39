// The rendering room: a resizable window letterboxing the portrait play field, or an offscreen surface
// when headless; window events feed Input; each drawn frame collects a DrawList and turns it into pixels.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/system.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"

namespace eng {

class World;

struct RendererOptions {
    bool window = false;     // a desktop window; otherwise frames go to an offscreen surface
    bool drawFrames = true;  // false skips all drawing (play tests, autoplay); screenshots still draw
    int logicalWidth = 540, logicalHeight = 960;
    int windowWidth = 405, windowHeight = 720;
    std::string title = "PentaShot";
    bool vsync = true;
    // Where the picture descriptions are; empty: the Sprites folder of the content folder.
    std::filesystem::path spritesDirectory;
};

// Fits the logical screen into a window of any size, keeping its aspect ratio with bars on two sides.
struct Letterbox {
    int logicalWidth = 540, logicalHeight = 960;
    float scale = 1;
    Vec2 offset;  // top-left corner of the play field, in window pixels

    static Letterbox Fit(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight);
    // Window pixels (origin top left, y down) to logical screen pixels (origin bottom left, y up).
    Vec2 WindowToScreen(Vec2 window) const;
    Vec2 ScreenToWindow(Vec2 screen) const;
    bool Inside(Vec2 window) const;
};

class Renderer : public EngineSystem {
  public:
    explicit Renderer(World& world, RendererOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Reads the window's events into Input (pointer in logical screen pixels, keys, quit).
    void BeginFrame() override;
    void Render() override;

    // The window was closed (or the system asked the game to quit).
    bool quitRequested() const;
    bool hasWindow() const;
    bool drawFrames() const;
    void SetDrawFrames(bool draw);

    using SourceId = int;
    // Adds a function called once per drawn frame, after the world's drawables.
    SourceId AddDrawSource(DrawSource source);
    void RemoveDrawSource(SourceId id);

    // Draws the world as it is now, without showing it; the frame can then be read or saved.
    void DrawFrame();
    // Draws the world as it is now and saves the logical frame as PNG. False, with an error logged, on
    // failure.
    bool SaveScreenshot(const std::filesystem::path& path);
    // The last drawn logical frame.
    Image Capture() const;
    const DrawList& lastDrawList() const;
    const Letterbox& letterbox() const;
    long long framesDrawn() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
