// The rendering room: each drawn frame collects the world's drawables and the draw sources into a DrawList
// and hands it to its video (a window, an offscreen surface or the null video, video.h); the window's events
// feed Input at the start of each frame.
#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/system.h"
#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/sprite.h"
#include "platform/render/video.h"

namespace eng {

class World;

struct RendererOptions {
    // False draws frames only when asked (DrawFrame, screenshots): play tests and autoplay runs.
    bool drawFrames = true;
    int logicalWidth = 540, logicalHeight = 960;
    // Where the picture descriptions are; empty: the Sprites folder of the content folder.
    std::filesystem::path spritesDirectory;
};

class Renderer : public EngineSystem {
  public:
    // The video must have the options' logical size.
    Renderer(World& world, std::unique_ptr<Video> video, RendererOptions options = {});
    // Offscreen, for tests and tools.
    explicit Renderer(World& world, RendererOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Reads the window's events into Input (pointer in logical screen pixels, keys, quit).
    void BeginFrame() override;
    void Render() override;

    // The window was closed (or the system asked the game to quit).
    bool quitRequested() const { return video_->quitRequested(); }
    bool hasWindow() const { return video_->hasWindow(); }
    const Video& video() const { return *video_; }
    bool drawFrames() const { return options_.drawFrames; }
    void SetDrawFrames(bool draw) { options_.drawFrames = draw; }

    using SourceId = int;
    // Adds a function called once per drawn frame, after the world's drawables.
    SourceId AddDrawSource(DrawSource source);
    void RemoveDrawSource(SourceId id);

    // Draws the world as it is now, without showing it; the frame can then be read or saved.
    void DrawFrame();
    // Draws the world as it is now and saves the logical frame as PNG. False, with an error logged, on
    // failure.
    bool SaveScreenshot(const std::filesystem::path& path);
    // The last drawn logical frame (empty from the null video).
    Image Capture() const { return video_->Capture(); }
    const DrawList& lastDrawList() const { return list_; }
    // How the logical screen fits into the video's output now.
    Letterbox letterbox() const { return video_->letterbox(); }
    long long framesDrawn() const { return frames_; }

  private:
    void Collect();

    World& world_;
    RendererOptions options_;
    std::unique_ptr<Video> video_;
    DrawList list_;
    std::map<SourceId, DrawSource> sources_;
    SourceId nextSource_ = 1;
    long long frames_ = 0;
};

}  // namespace eng
