// The primary pointer and the keys the game reads, fed by the window or by a script.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

enum class KeyCode { Escape, Space, Return, LeftArrow, RightArrow, UpArrow, DownArrow, F1, F2, Count };

// A press or a release of the primary pointer, where it happened.
struct PointerButtonEvent {
    bool down;
    Vec2 position;
    bool taken = false;  // a press the user interface took
};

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
    // The wheel this frame, in notches (x to the right, y away from the player; a trackpad gives
    // fractions), unless the user interface scrolled a view with it: then zero.
    static Vec2 mouseScrollDelta();
    // Whether the window has the keyboard focus (it is not minimised); and whether it lost it this frame.
    static bool windowFocused();
    static bool windowFocusLost();

    // --- feeding (window, scripts)
    static void BeginFrame();
    static void SetPointer(Vec2 screenPosition);
    static void SetPointerDown(bool down);
    static void SetKey(KeyCode key, bool down);
    static void AddText(std::string_view text);
    static void AddScroll(Vec2 notches);
    static void SetWindowFocused(bool focused);
    // The wheel as it came, used or not: for the user interface that scrolls with it.
    static Vec2 rawScrollDelta();
    // A scroll view took this frame's wheel.
    static void ConsumeScroll();
    // The user interface took the current press: the play field sees neither it nor its release.
    static void ConsumePointer();
    // The same for one press of this frame's pointerEvents(), as the user interface goes through them.
    static void ConsumePress(std::size_t eventIndex);
    static bool pointerConsumed();
    // The primary pointer as it is, taken or not: for the user interface that takes it.
    static bool rawPointerPressed();
    static bool rawPointerHeld();
    static bool rawPointerReleased();
    // This frame's presses and releases in the order they came: a quick tap brings both in one frame.
    static const std::vector<PointerButtonEvent>& pointerEvents();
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
