/*
 * Each drawn frame rebuilds one DrawList from the enabled drawables and then the draw sources,
 * pairs it with a view taken from the main camera, and gives both to the video. Render follows
 * DrawFrame with Present and does nothing while drawFrames is off; SaveScreenshot calls DrawFrame
 * whatever that option says. The list stays filled afterwards, so lastDrawList shows the frame
 * just drawn.
 */
#include "platform/render/renderer.h"

#include <utility>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/png_file.h"

namespace eng {

Renderer::Renderer(World& world, std::unique_ptr<Video> video, RendererOptions options)
    : world_(world), options_(std::move(options)), video_(std::move(video)) {
    // The other methods call through video_ without a check, so a null argument is replaced here.
    if (!video_) video_ = MakeNullVideo(options_.logicalWidth, options_.logicalHeight);
    Screen::Of(world_) = {options_.logicalWidth, options_.logicalHeight};
    std::filesystem::path dir = options_.spritesDirectory;
    if (dir.empty()) dir = Paths::content() / "Sprites";
    SpriteLibrary& library = SpriteLibrary::Shared();
    // A missing folder must not reach LoadDirectory, which throws for it; HasLoaded spares a
    // second renderer on the same library the reading.
    if (!library.HasLoaded(dir) && std::filesystem::is_directory(dir))
        library.LoadDirectory(dir, world_.hasContent() ? world_.content().sharedFiles() : nullptr);
}

Renderer::Renderer(World& world, RendererOptions options)
    : Renderer(world, MakeOffscreenVideo(options.logicalWidth, options.logicalHeight), options) {}

Renderer::~Renderer() = default;

void Renderer::BeginFrame() {
    video_->PumpEvents();
}

void Renderer::Render() {
    if (!options_.drawFrames) return;
    DrawFrame();
    video_->Present();
}

Renderer::SourceId Renderer::AddDrawSource(DrawSource source) {
    SourceId id = nextSource_++;
    sources_.emplace(id, std::move(source));
    return id;
}

void Renderer::RemoveDrawSource(SourceId id) {
    sources_.erase(id);
}

void Renderer::Collect() {
    list_.Clear();
    for (Drawable* d : world_.FindObjectsOfType<Drawable>())
        if (d->isActiveAndEnabled()) d->Draw(list_);
    // A source may remove itself (or add another) while drawing.
    std::vector<SourceId> ids;
    // The ids are copied because callbacks may change the map. Each is looked up again, so a
    // source removed earlier in this pass is skipped and one added now first draws next frame.
    for (auto& [id, source] : sources_)
        ids.push_back(id);
    for (SourceId id : ids)
        if (auto it = sources_.find(id); it != sources_.end()) it->second(list_);
}

void Renderer::DrawFrame() {
    ++frames_;
    Screen::Of(world_) = {options_.logicalWidth, options_.logicalHeight};
    Collect();
    FrameView view;
    Camera* camera = Camera::main();
    view.haveCamera = camera != nullptr && camera->orthographicSize > 0;
    if (view.haveCamera) {
        view.eye = camera->transform().position().xy();
        view.unit = camera->pixelsPerUnit();
        view.background = camera->backgroundColor;
    }
    video_->Draw(list_, view);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    DrawFrame();
    return SavePng(Capture(), path);
}

}  // namespace eng
