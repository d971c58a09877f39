#include "platform/core/input.h"

#include "platform/core/world.h"

namespace eng {

bool InputState::PressTaken(std::size_t index) const {
    for (std::size_t i = index; i-- > 0;)
        if (events_[i].down) return events_[i].taken;
    return heldTaken_;
}
bool InputState::FieldPressed() const {
    for (const auto& e : events_)
        if (e.down && !e.taken) return true;
    return false;
}
bool InputState::FieldReleased() const {
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (!events_[i].down && !PressTaken(i)) return true;
    return false;
}

void InputState::BeginFrame() {
    // A press taken by the user interface stays taken until the pointer is released.
    heldTaken_ = primary_.held && PressTaken(events_.size());
    events_.clear();
    primary_.NewFrame();
    text_.clear();
    scroll_ = {};
    scrollTaken_ = false;
    focusLost_ = false;
    for (auto& k : keys_)
        k.NewFrame();
}
void InputState::SetPointerDown(bool down) {
    if (down != primary_.held) events_.push_back({down, pointer_});
    primary_.Set(down);
}
void InputState::SetWindowFocused(bool focused) {
    if (focused_ && !focused) focusLost_ = true;
    focused_ = focused;
}
void InputState::ConsumePointer() {
    for (std::size_t i = events_.size(); i-- > 0;)
        if (events_[i].down) {
            events_[i].taken = true;
            return;
        }
    if (primary_.held) heldTaken_ = true;
}
void InputState::ConsumePress(std::size_t eventIndex) {
    if (eventIndex < events_.size() && events_[eventIndex].down) events_[eventIndex].taken = true;
}

InputState& Input::Of(World& world) {
    return world.input();
}
InputState& Input::Current() {
    return World::Current().input();
}

ScreenSize& Screen::Of(World& world) {
    return world.screen();
}
int Screen::width() {
    return World::Current().screen().width;
}
int Screen::height() {
    return World::Current().screen().height;
}
void Screen::SetSize(int w, int h) {
    World::Current().screen() = {w, h};
}

}  // namespace eng
