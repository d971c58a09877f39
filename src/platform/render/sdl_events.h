// Reads a window's SDL events into Input: the pointer in logical screen pixels (the mouse, or the first
// finger down until it lifts), the wheel, the window's focus, the keys the game knows, typed text, and the
// request to quit. F11 and Alt+Enter belong to the window (fullscreen) and never reach the game.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/core/math.h"

namespace eng {

struct SdlWindowHooks {
    // Maps a point in window coordinates to logical screen pixels.
    std::function<Vec2(Vec2)> toScreen;
    std::function<void()> toggleFullscreen;
};

class SdlEventPump {
  public:
    void Pump(SDL_Window* window, const SdlWindowHooks& hooks);
    bool quitRequested() const { return quit_; }

  private:
    void WindowEvent(SDL_Window* window, const SDL_WindowEvent& e);
    int fingerId_ = -1;
    bool fingerActive_ = false;
    bool quit_ = false;
};

// F11, or Alt with either Enter key.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key);

}  // namespace eng
