#include "platform/core/input.h"

namespace eng {
namespace {
struct ButtonState {
    bool held = false, pressed = false, released = false;
    void Set(bool down) {
        if (down && !held) pressed = true;
        if (!down && held) released = true;
        held = down;
    }
    void NewFrame() { pressed = released = false; }
};
// The play field sees a press, and its release, only if the user interface did not take that press.
// Each press of the frame is judged on its own: a tap on a button and a press on the field can share a
// frame.
struct InputState {
    Vec2 pointer{};
    ButtonState primary;
    std::vector<PointerButtonEvent> events;  // this frame's, in order
    bool heldTaken = false;                  // the press held when the frame began was taken
    std::array<ButtonState, std::size_t(KeyCode::Count)> keys{};
    std::string text;
    Vec2 scroll{};
    bool scrollTaken = false;
    bool focused = true;  // outlives frames: only the window's focus events change it
    bool focusLost = false;

    // Whether the press that a release at `index` ends (or the current press, for events.size()) was taken.
    bool PressTaken(std::size_t index) const {
        for (std::size_t i = index; i-- > 0;)
            if (events[i].down) return events[i].taken;
        return heldTaken;
    }
    bool FieldPressed() const {
        for (const auto& e : events)
            if (e.down && !e.taken) return true;
        return false;
    }
    bool FieldReleased() const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (!events[i].down && !PressTaken(i)) return true;
        return false;
    }
};
InputState& state() {
    static InputState s;
    return s;
}
int g_width = 540, g_height = 960;
}  // namespace

bool Input::GetMouseButtonDown(int b) {
    return b == 0 && state().FieldPressed();
}
bool Input::GetMouseButton(int b) {
    return b == 0 && state().primary.held && !pointerConsumed();
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && state().FieldReleased();
}
Vec3 Input::mousePosition() {
    return {state().pointer.x, state().pointer.y, 0};
}
bool Input::GetKey(KeyCode k) {
    return state().keys[std::size_t(k)].held;
}
bool Input::GetKeyDown(KeyCode k) {
    return state().keys[std::size_t(k)].pressed;
}
bool Input::GetKeyUp(KeyCode k) {
    return state().keys[std::size_t(k)].released;
}

void Input::BeginFrame() {
    auto& s = state();
    // A press taken by the user interface stays taken until the pointer is released.
    s.heldTaken = s.primary.held && s.PressTaken(s.events.size());
    s.events.clear();
    s.primary.NewFrame();
    s.text.clear();
    s.scroll = {};
    s.scrollTaken = false;
    s.focusLost = false;
    for (auto& k : s.keys)
        k.NewFrame();
}
void Input::SetPointer(Vec2 p) {
    state().pointer = p;
}
void Input::SetPointerDown(bool down) {
    auto& s = state();
    if (down != s.primary.held) s.events.push_back({down, s.pointer});
    s.primary.Set(down);
}
void Input::SetKey(KeyCode k, bool down) {
    state().keys[std::size_t(k)].Set(down);
}
const std::string& Input::inputString() {
    return state().text;
}
void Input::AddText(std::string_view text) {
    state().text += text;
}

Vec2 Input::mouseScrollDelta() {
    return state().scrollTaken ? Vec2{} : state().scroll;
}
Vec2 Input::rawScrollDelta() {
    return state().scroll;
}
void Input::AddScroll(Vec2 notches) {
    state().scroll += notches;
}
void Input::ConsumeScroll() {
    state().scrollTaken = true;
}
bool Input::windowFocused() {
    return state().focused;
}
bool Input::windowFocusLost() {
    return state().focusLost;
}
void Input::SetWindowFocused(bool focused) {
    auto& s = state();
    if (s.focused && !focused) s.focusLost = true;
    s.focused = focused;
}

void Input::ConsumePointer() {
    auto& s = state();
    for (std::size_t i = s.events.size(); i-- > 0;)
        if (s.events[i].down) {
            s.events[i].taken = true;
            return;
        }
    if (s.primary.held) s.heldTaken = true;
}
void Input::ConsumePress(std::size_t eventIndex) {
    auto& s = state();
    if (eventIndex < s.events.size() && s.events[eventIndex].down) s.events[eventIndex].taken = true;
}
bool Input::pointerConsumed() {
    return state().PressTaken(state().events.size());
}
bool Input::rawPointerPressed() {
    return state().primary.pressed;
}
bool Input::rawPointerHeld() {
    return state().primary.held;
}
bool Input::rawPointerReleased() {
    return state().primary.released;
}
const std::vector<PointerButtonEvent>& Input::pointerEvents() {
    return state().events;
}
void Input::Reset() {
    state() = InputState{};
}

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
void Screen::SetSize(int w, int h) {
    g_width = w;
    g_height = h;
}

}  // namespace eng
