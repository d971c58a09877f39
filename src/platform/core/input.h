// The primary pointer and the keys the game reads, fed by the window or by a script.
#pragma once

#include <array>
#include <cstdint>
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
    // A release that never came: the window lost the focus under the press, or a new press arrived while
    // the old one was still held (its release went elsewhere). It ends the press without a click or a shot.
    bool cancelled = false;
};

class World;

// One thing the player did, as the engine saw it: the window's event pump and scripted input (the bot,
// tests, a replayed run) both reach a world's input only as these, through InputState::Apply, so a run
// can be recorded as a list of them with their frames and replayed exactly. Pointer positions are in the
// logical screen (after the letterbox), scroll in notches.
struct InputEvent {
    enum class Kind : std::uint8_t {
        PointerMove,
        PointerDown,
        PointerUp,
        KeyDown,
        KeyUp,
        Text,
        Scroll,
        Focus
    };
    Kind kind = Kind::PointerMove;
    Vec2 position{};  // PointerMove/Down/Up: where; Scroll: the notches
    KeyCode key = KeyCode::Escape;
    bool focused = true;  // Focus
    std::string text;     // Text (UTF-8; '\b' a backspace, '\n' Return)

    static InputEvent PointerMove(Vec2 at) { return {Kind::PointerMove, at}; }
    static InputEvent PointerDown(Vec2 at) { return {Kind::PointerDown, at}; }
    static InputEvent PointerUp(Vec2 at) { return {Kind::PointerUp, at}; }
    static InputEvent Key(KeyCode k, bool down) { return {down ? Kind::KeyDown : Kind::KeyUp, {}, k}; }
    static InputEvent Typed(std::string_view t) {
        return {Kind::Text, {}, KeyCode::Escape, true, std::string(t)};
    }
    static InputEvent Scrolled(Vec2 notches) { return {Kind::Scroll, notches}; }
    static InputEvent FocusChanged(bool focused) { return {Kind::Focus, {}, KeyCode::Escape, focused}; }
    bool operator==(const InputEvent&) const = default;
};

// The pointer, the keys, the text, the wheel and the focus of one world, as its window or a script fed
// them this frame. The play field sees a press, and its release, only if the user interface did not take
// that press; each press of the frame is judged on its own, so a tap on a button and a press on the
// field can share a frame.
class InputState {
  public:
    bool GetMouseButtonDown(int button) const { return button == 0 && FieldPressed(); }
    bool GetMouseButton(int button) const { return button == 0 && primary_.held && !pointerConsumed(); }
    bool GetMouseButtonUp(int button) const { return button == 0 && FieldReleased(); }
    Vec3 mousePosition() const { return {pointer_.x, pointer_.y, 0}; }
    bool GetKey(KeyCode k) const { return keys_[std::size_t(k)].held; }
    bool GetKeyDown(KeyCode k) const { return keys_[std::size_t(k)].pressed; }
    bool GetKeyUp(KeyCode k) const { return keys_[std::size_t(k)].released; }
    const std::string& inputString() const { return text_; }
    Vec2 mouseScrollDelta() const { return scrollTaken_ ? Vec2{} : scroll_; }
    bool windowFocused() const { return focused_; }
    bool windowFocusLost() const { return focusLost_; }

    void BeginFrame();
    // What arrives after this (a test's or a tool's input between two frames) waits for the next frame's
    // BeginFrame, so that no press of it is cleared before a frame has seen it.
    void EndFrame() { frameOpen_ = false; }
    // The one way in: every event of the frame, in the order it came. A release while the pointer is up
    // only moves the pointer; a press while it is held first cancels the press held (see
    // PointerButtonEvent::cancelled), as does a loss of focus, which also lets go of every key.
    void Apply(const InputEvent& event);
    // The events applied since the frame began, as they came (a recorder reads them once a frame).
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }
    // Shorthands for Apply.
    void SetPointer(Vec2 screenPosition) { Apply(InputEvent::PointerMove(screenPosition)); }
    // Sets the button as it is: no event when it already is so (counting what waits for the next frame).
    void SetPointerDown(bool down);
    void SetKey(KeyCode k, bool down) { Apply(InputEvent::Key(k, down)); }
    void AddText(std::string_view text) { Apply(InputEvent::Typed(text)); }
    void AddScroll(Vec2 notches) { Apply(InputEvent::Scrolled(notches)); }
    void SetWindowFocused(bool focused) { Apply(InputEvent::FocusChanged(focused)); }
    Vec2 rawScrollDelta() const { return scroll_; }
    void ConsumeScroll() { scrollTaken_ = true; }
    void ConsumePointer();
    void ConsumePress(std::size_t eventIndex);
    bool pointerConsumed() const { return PressTaken(events_.size()); }
    bool rawPointerPressed() const { return primary_.pressed; }
    bool rawPointerHeld() const { return primary_.held; }
    bool rawPointerReleased() const { return primary_.released; }
    const std::vector<PointerButtonEvent>& pointerEvents() const { return events_; }
    // This frame's presses the user interface did not take and their releases (cancelled ones too), in
    // order: what the play field acts on, one at a time, however many came between two frames.
    std::vector<PointerButtonEvent> fieldPointerEvents() const;

  private:
    struct ButtonState {
        bool held = false, pressed = false, released = false;
        void Set(bool down) {
            if (down && !held) pressed = true;
            if (!down && held) released = true;
            held = down;
        }
        void NewFrame() { pressed = released = false; }
    };
    // Whether the press that a release at `index` ends (or the current press, for events.size()) was taken.
    bool PressTaken(std::size_t index) const;
    bool FieldPressed() const;
    bool FieldReleased() const;

    void PointerButton(bool down, Vec2 at);
    void CancelPress();

    Vec2 pointer_{};
    ButtonState primary_;
    std::vector<InputEvent> frameEvents_;
    std::vector<PointerButtonEvent> events_;  // this frame's, in order
    bool heldTaken_ = false;                  // the press held when the frame began was taken
    std::array<ButtonState, std::size_t(KeyCode::Count)> keys_{};
    std::string text_;
    Vec2 scroll_{};
    bool scrollTaken_ = false;
    bool focused_ = true;  // outlives frames: only the window's focus events change it
    bool focusLost_ = false;
    bool frameOpen_ = true;
    std::vector<InputEvent> pending_;  // arrived between two frames
};

// The input of the world running on this thread (World::current()), for components; platform code
// with a world at hand says Input::Of(world).
class Input {
  public:
    static InputState& Of(World& world);

    // Button 0 is the primary pointer (mouse button or touch).
    static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
    static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
    static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
    // Screen pixels, origin at the bottom left as the camera expects.
    static Vec3 mousePosition() { return Current().mousePosition(); }
    static bool GetKey(KeyCode key) { return Current().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return Current().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return Current().GetKeyUp(key); }
    // Text typed this frame (UTF-8); '\b' stands for a backspace and '\n' for Return.
    static const std::string& inputString() { return Current().inputString(); }
    // The wheel this frame, in notches (x to the right, y away from the player; a trackpad gives
    // fractions), unless the user interface scrolled a view with it: then zero.
    static Vec2 mouseScrollDelta() { return Current().mouseScrollDelta(); }
    // Whether the window has the keyboard focus (it is not minimised); and whether it lost it this frame.
    static bool windowFocused() { return Current().windowFocused(); }
    static bool windowFocusLost() { return Current().windowFocusLost(); }

    // --- feeding (window, scripts)
    static void BeginFrame() { Current().BeginFrame(); }
    static void SetPointer(Vec2 screenPosition) { Current().SetPointer(screenPosition); }
    static void SetPointerDown(bool down) { Current().SetPointerDown(down); }
    static void SetKey(KeyCode key, bool down) { Current().SetKey(key, down); }
    static void AddText(std::string_view text) { Current().AddText(text); }
    static void AddScroll(Vec2 notches) { Current().AddScroll(notches); }
    static void SetWindowFocused(bool focused) { Current().SetWindowFocused(focused); }
    static void Apply(const InputEvent& event) { Current().Apply(event); }
    // The wheel as it came, used or not: for the user interface that scrolls with it.
    static Vec2 rawScrollDelta() { return Current().rawScrollDelta(); }
    // A scroll view took this frame's wheel.
    static void ConsumeScroll() { Current().ConsumeScroll(); }
    // The user interface took the current press: the play field sees neither it nor its release.
    static void ConsumePointer() { Current().ConsumePointer(); }
    // The same for one press of this frame's pointerEvents(), as the user interface goes through them.
    static void ConsumePress(std::size_t eventIndex) { Current().ConsumePress(eventIndex); }
    static bool pointerConsumed() { return Current().pointerConsumed(); }
    // The primary pointer as it is, taken or not: for the user interface that takes it.
    static bool rawPointerPressed() { return Current().rawPointerPressed(); }
    static bool rawPointerHeld() { return Current().rawPointerHeld(); }
    static bool rawPointerReleased() { return Current().rawPointerReleased(); }
    // This frame's presses and releases in the order they came: a quick tap brings both in one frame.
    static const std::vector<PointerButtonEvent>& pointerEvents() { return Current().pointerEvents(); }
    static std::vector<PointerButtonEvent> fieldPointerEvents() { return Current().fieldPointerEvents(); }
    // Forgets every press, key and focus change of the current world.
    static void Reset() { Current() = InputState{}; }

  private:
    static InputState& Current();
};

// The logical screen, in pixels.
struct ScreenSize {
    int width = 540, height = 960;
};

// The logical screen of the world running on this thread.
class Screen {
  public:
    static ScreenSize& Of(World& world);
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace eng
