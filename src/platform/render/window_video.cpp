#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/render/sdl_events.h"
#include "platform/render/sdl_painter.h"
#include "platform/render/video.h"

namespace eng {
namespace {

class WindowVideo : public Video {
  public:
    WindowVideo(int logicalWidth, int logicalHeight)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {}
    ~WindowVideo() override {
        painter_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // False, with the reason logged, when there is no window to draw in.
    bool Open(const WindowSettings& settings) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogError(std::string("Renderer: no video, drawing offscreen: ") + SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            Debug::LogError(std::string("Renderer: no window, drawing offscreen: ") + SDL_GetError());
            return false;
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdl_ = SDL_CreateRenderer(window_, -1, flags);
        if (sdl_ == nullptr) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (sdl_ == nullptr) {
            Debug::LogError(std::string("Renderer: no renderer for the window: ") + SDL_GetError());
            return false;
        }
        // The window's frame is SDL's to write: no own blend.
        painter_ = std::make_unique<SdlPainter>(sdl_, nullptr, OffscreenSettings{});
        return true;
    }

    const char* name() const override { return "window"; }
    bool hasWindow() const override { return true; }
    Letterbox letterbox() const override {
        int w = logicalWidth_, h = logicalHeight_;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        return Letterbox::Fit(logicalWidth_, logicalHeight_, w, h);
    }
    void PumpEvents() override {
        events_.Pump(window_, [this](Vec2 point) {
            // Window coordinates of events are in points; the letterbox is in output pixels.
            int ww = 0, wh = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(sdl_, &ow, &oh);
            float kx = ww > 0 ? float(ow) / float(ww) : 1.f, ky = wh > 0 ? float(oh) / float(wh) : 1.f;
            return letterbox().WindowToScreen({point.x * kx, point.y * ky});
        });
    }
    bool quitRequested() const override { return events_.quitRequested(); }
    void Draw(const DrawList& list, const FrameView& view) override {
        painter_->Paint(list, view, letterbox());
    }
    void Present() override { SDL_RenderPresent(sdl_); }
    Image Capture() const override { return painter_->Read(PixelRect::Viewport(letterbox())); }

  private:
    int logicalWidth_, logicalHeight_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    SdlEventPump events_;
};

}  // namespace

std::unique_ptr<Video> MakeWindowVideo(int logicalWidth, int logicalHeight, const WindowSettings& settings) {
    auto window = std::make_unique<WindowVideo>(logicalWidth, logicalHeight);
    if (window->Open(settings)) return window;
    window.reset();
    return MakeOffscreenVideo(logicalWidth, logicalHeight);
}

}  // namespace eng
