/*
 * Runs the game in a desktop window drawn by an SDL renderer, and gives an offscreen video instead
 * when any step of opening it fails. Open chooses the window's place, remembered or centred, then
 * creates the window, the renderer and the painter. From then on PumpEvents records the window's
 * plain size and place before it handles events, Draw paints into the letterbox of the moment and
 * Present shows the result. The recorded place is what leaving a covered display returns to and
 * what the destructor saves for the next run.
 */
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/sdl_events.h"
#include "platform/render/sdl_painter.h"
#include "platform/render/video.h"
#include "platform/render/window_manager.h"
#include "platform/render/window_placement.h"

namespace eng {
namespace {

// Smallest window a restored size may shrink to: a quarter of the logical screen's 540 x 960.
constexpr int kMinWidth = 135, kMinHeight = 240;

// A display gives its usable area, without task bars and docks, or its full bounds when SDL cannot
// tell. One that gives neither is skipped, so the list can be empty and Open checks before taking
// the first.
std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

class WindowVideo : public Video {
  public:
    WindowVideo(int logicalWidth, int logicalHeight)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {}
    ~WindowVideo() override {
        // Runs while the window still exists, because fullscreen() reads its flags. The size comes
        // from windowed_: quitting in fullscreen saves, say, 405 x 720 with the fullscreen flag,
        // so the next run can still go back to that size.
        if (window_ && !placementFile_.empty()) {
            WindowPlacement saved = windowed_;
            saved.fullscreen = fullscreen();
            SaveWindowPlacement(placementFile_, saved);
        }
        // Taken down in reverse order of creation: the painter draws through the renderer, and the
        // renderer belongs to the window.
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
        placementFile_ = settings.placementFile;
        std::optional<WindowPlacement> saved;
        if (!placementFile_.empty()) saved = LoadWindowPlacement(placementFile_);
        const std::vector<DisplayArea> displays = Displays();
        WindowPlacement place;
        if (saved) {
            place = ClampToDisplays(*saved, displays, kMinWidth, kMinHeight);
        } else {
            // The default size, centred on the first display (and no larger than it).
            place.width = settings.width;
            place.height = settings.height;
            if (!displays.empty()) {
                const DisplayArea& d = displays.front();
                // A 405 x 720 window on a 1920 x 1080 area at the origin gets x = 1515 / 2 = 757
                // and y = 360 / 2 = 180.
                place.x = d.x + (d.width - place.width) / 2;
                place.y = d.y + (d.height - place.height) / 2;
            }
            place = ClampToDisplays(place, displays, kMinWidth, kMinHeight);
        }
        window_ = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.width, place.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            Debug::LogError(std::string("Renderer: no window, drawing offscreen: ") + SDL_GetError());
            return false;
        }
        windowed_ = place;
        Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdl_ = SDL_CreateRenderer(window_, -1, flags);
        if (sdl_ == nullptr) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (sdl_ == nullptr) {
            Debug::LogError(std::string("Renderer: no renderer for the window: ") + SDL_GetError());
            return false;
        }
        // The window's frame is SDL's to write: no own blend.
        painter_ = std::make_unique<SdlPainter>(sdl_, nullptr, OffscreenSettings{});
        // The window opens plain and is switched afterwards, so that SetFullscreen can record the
        // size to come back to.
        if (saved && saved->fullscreen) SetFullscreen(true);
        return true;
    }

    const char* name() const override { return "window"; }
    bool hasWindow() const override { return true; }
    bool fullscreen() const override {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and includes SDL_WINDOW_FULLSCREEN,
        // so the whole mask is compared.
        return coversDisplay_ ||
               (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void SetFullscreen(bool on) override {
        if (on == fullscreen()) return;
        // Must come before the switch: once the window is fullscreen, RememberWindowed leaves
        // windowed_ alone.
        if (on) RememberWindowed();
        if (!WindowManagerPlaces(window_)) return CoverDisplay(on);
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Debug::LogWarning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
    }
    Letterbox letterbox() const override {
        int w = logicalWidth_, h = logicalHeight_;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        return Letterbox::Fit(logicalWidth_, logicalHeight_, w, h);
    }
    void PumpEvents() override {
        RememberWindowed();
        SdlWindowHooks hooks;
        // Window sizes are in points and the renderer's output is in pixels, which differ on a
        // high-DPI display (405 points may be 810 pixels), so the conversion needs both. They are
        // read at each call, so a resize during the same pump counts.
        hooks.toScreen = [this](Vec2 point) {
            int ww = 0, wh = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(sdl_, &ow, &oh);
            return letterbox().WindowPointToScreen(point, {float(ww), float(wh)}, {float(ow), float(oh)});
        };
        hooks.toggleFullscreen = [this] { SetFullscreen(!fullscreen()); };
        events_.Pump(window_, hooks);
    }
    bool quitRequested() const override { return events_.quitRequested(); }
    void Draw(const DrawList& list, const FrameView& view) override {
        painter_->Paint(list, view, letterbox());
    }
    void Present() override { SDL_RenderPresent(sdl_); }
    Image Capture() const override { return painter_->Read(PixelRect::Viewport(letterbox())); }

  private:
    // With no window manager to ask, the window itself is moved over its display and back: the X server
    // then tells SDL the size it really has, and the picture fills it.
    void CoverDisplay(bool on) {
        if (on) {
            SDL_Rect bounds;
            // An unknown display index is negative and becomes display 0. When the bounds cannot
            // be read, coversDisplay_ stays as it was and fullscreen() goes on reporting a plain
            // window.
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
                Debug::LogWarning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        } else {
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        coversDisplay_ = on;
    }
    // The size and place to come back to: what the window had when it was last a plain window.
    void RememberWindowed() {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        // A window that covers its display by CoverDisplay has no SDL fullscreen flag. Without
        // this check the display's size would overwrite the size to return to.
        if (coversDisplay_) return;
        if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }

    int logicalWidth_, logicalHeight_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    SdlEventPump events_;
    std::filesystem::path placementFile_;
    WindowPlacement windowed_;
    bool coversDisplay_ = false;  // fullscreen by our own hand, for want of a window manager
};

}  // namespace

std::unique_ptr<Video> MakeWindowVideo(int logicalWidth, int logicalHeight, const WindowSettings& settings) {
    auto window = std::make_unique<WindowVideo>(logicalWidth, logicalHeight);
    if (window->Open(settings)) return window;
    // A failed Open may leave the video subsystem, the window or both behind; they are released
    // before the offscreen video is made.
    window.reset();
    return MakeOffscreenVideo(logicalWidth, logicalHeight);
}

}  // namespace eng
