/*
 * Draws frames in software into a memory surface of the logical size, so that they can be read
 * back without a window. The constructor builds a chain of surface, renderer and painter, each
 * resting on the one before, and the destructor takes it down in reverse. Draw and Capture both go
 * through the painter with the same one-to-one letterbox.
 */
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/render/sdl_painter.h"
#include "platform/render/video.h"

namespace eng {
namespace {

class OffscreenVideo : public Video {
  public:
    OffscreenVideo(int logicalWidth, int logicalHeight, const OffscreenSettings& settings)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, logicalWidth, logicalHeight, 32, kFramePixelFormat);
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        // Covers a failed surface as well as a failed renderer, as sdl_ stays null in both cases.
        // The painter then stays null too, which turns Draw into a no-op and makes Capture return
        // an empty Image.
        if (sdl_ == nullptr) {
            Debug::LogError(std::string("Renderer: cannot draw offscreen: ") + SDL_GetError());
            return;
        }
        painter_ = std::make_unique<SdlPainter>(sdl_, surface_, settings);
    }
    ~OffscreenVideo() override {
        // The painter was given the renderer and the surface, so it must go first; left to the
        // member's own destruction it would outlive both.
        painter_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    const char* name() const override { return "offscreen"; }
    Letterbox letterbox() const override {
        return Letterbox::Fit(logicalWidth_, logicalHeight_, logicalWidth_, logicalHeight_);
    }
    void Draw(const DrawList& list, const FrameView& view) override {
        if (painter_) painter_->Paint(list, view, letterbox());
    }
    Image Capture() const override {
        if (!painter_) return {};
        return painter_->Read(PixelRect::Viewport(letterbox()));
    }

  private:
    int logicalWidth_, logicalHeight_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

}  // namespace

std::unique_ptr<Video> MakeOffscreenVideo(int logicalWidth, int logicalHeight,
                                          const OffscreenSettings& settings) {
    return std::make_unique<OffscreenVideo>(logicalWidth, logicalHeight, settings);
}

}  // namespace eng
