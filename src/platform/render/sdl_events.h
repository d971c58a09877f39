// Reads a window's SDL events into Input: the pointer in logical screen pixels (the mouse, or the first
// finger down until it lifts), the keys the game knows, typed text, and the request to quit.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/core/math.h"

namespace eng {

class SdlEventPump {
  public:
    // `toScreen` maps a point in window coordinates to logical screen pixels.
    void Pump(SDL_Window* window, const std::function<Vec2(Vec2)>& toScreen);
    bool quitRequested() const { return quit_; }

  private:
    int fingerId_ = -1;
    bool fingerActive_ = false;
    bool quit_ = false;
};

}  // namespace eng
