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
struct InputState {
    Vec2 pointer{};
    ButtonState primary;
    std::array<ButtonState, std::size_t(KeyCode::Count)> keys{};
    bool consumed = false;
    std::string text;
};
InputState& state() {
    static InputState s;
    return s;
}
int g_width = 540, g_height = 960;
}  // namespace

bool Input::GetMouseButtonDown(int b) {
    return b == 0 && state().primary.pressed && !state().consumed;
}
bool Input::GetMouseButton(int b) {
    return b == 0 && state().primary.held && !state().consumed;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && state().primary.released && !state().consumed;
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
    s.primary.NewFrame();
    s.text.clear();
    for (auto& k : s.keys)
        k.NewFrame();
    // A press taken by the user interface stays taken until the pointer is released.
    if (!s.primary.held) s.consumed = false;
}
void Input::SetPointer(Vec2 p) {
    state().pointer = p;
}
void Input::SetPointerDown(bool down) {
    state().primary.Set(down);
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

void Input::ConsumePointer() {
    state().consumed = true;
}
bool Input::pointerConsumed() {
    return state().consumed;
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
