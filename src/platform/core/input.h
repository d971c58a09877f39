// The primary pointer and the keys the game reads, fed by the window or by a script.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace eng {

enum class KeyCode { Escape, Space, Return, LeftArrow, RightArrow, UpArrow, DownArrow, F1, F2, Count };

class Input {
  public:
    // Button 0 is the primary pointer (mouse button or touch).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin at the bottom left as the camera expects.
    static Vec3 mousePosition();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame (UTF-8); '\b' stands for a backspace and '\n' for Return.
    static const std::string& inputString();

    // --- feeding (window, scripts)
    static void BeginFrame();
    static void SetPointer(Vec2 screenPosition);
    static void SetPointerDown(bool down);
    static void SetKey(KeyCode key, bool down);
    static void AddText(std::string_view text);
    // The user interface took this frame's press: the play field does not see it.
    static void ConsumePointer();
    static bool pointerConsumed();
    // The primary pointer as it is, taken or not: for the user interface that takes it.
    static bool rawPointerPressed();
    static bool rawPointerHeld();
    static bool rawPointerReleased();
    static void Reset();
};

// The logical screen, in pixels.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace eng
