/*
 * Turns input events into the state one world reads during a frame: pointer, keys, text, wheel and
 * focus. Events that arrive while a frame is open take effect at once; later ones wait in a queue
 * and are replayed in order when the next frame begins. Button changes are also kept as an ordered
 * list, and whether the play field sees a release depends on the press before it in that list, or
 * on a flag carried over from earlier frames. The static accessors at the end only forward to a
 * World's own input and screen.
 */
#include "platform/core/input.h"

#include <utility>

#include "platform/core/world.h"

namespace eng {

// Walks back from the index to the nearest press. For the events down (taken), up, down, up, index
// 1 gives true and index 3 gives false. With no press before the index, the press began in an
// earlier frame and heldTaken_ answers.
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
// Skips cancelled releases, which fieldPointerEvents() does report.
bool InputState::FieldReleased() const {
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (!events_[i].down && !events_[i].cancelled && !PressTaken(i)) return true;
    return false;
}
std::vector<PointerButtonEvent> InputState::fieldPointerEvents() const {
    std::vector<PointerButtonEvent> out;
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (events_[i].down ? !events_[i].taken : !PressTaken(i)) out.push_back(events_[i]);
    return out;
}

void InputState::BeginFrame() {
    // A press taken by the user interface stays taken until the pointer is released.
    heldTaken_ = primary_.held && PressTaken(events_.size());
    // The list may be cleared only now, because heldTaken_ was just worked out from it.
    events_.clear();
    frameEvents_.clear();
    primary_.NewFrame();
    text_.clear();
    scroll_ = {};
    scrollTaken_ = false;
    focusLost_ = false;
    for (auto& k : keys_)
        k.NewFrame();
    // Must be set before the replay: while the frame is closed, Apply puts an event back into
    // pending_ instead of acting on it.
    frameOpen_ = true;
    for (const InputEvent& e : std::exchange(pending_, {}))
        Apply(e);
}
void InputState::Apply(const InputEvent& event) {
    if (!frameOpen_) {
        pending_.push_back(event);
        return;
    }
    frameEvents_.push_back(event);
    switch (event.kind) {
        case InputEvent::Kind::PointerMove:
            pointer_ = event.position;
            break;
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerUp:
            PointerButton(event.kind == InputEvent::Kind::PointerDown, event.position);
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            // Count and anything above it would index past the end of keys_.
            if (event.key < KeyCode::Count)
                keys_[std::size_t(event.key)].Set(event.kind == InputEvent::Kind::KeyDown);
            break;
        case InputEvent::Kind::Text:
            text_ += event.text;
            break;
        case InputEvent::Kind::Scroll:
            scroll_ += event.position;
            break;
        case InputEvent::Kind::Focus:
            if (focused_ && !event.focused) {
                focusLost_ = true;
                // Whatever is let go while the window is away is never heard of.
                if (primary_.held) CancelPress();
                for (auto& k : keys_)
                    k.Set(false);
            }
            focused_ = event.focused;
            break;
    }
}
void InputState::PointerButton(bool down, Vec2 at) {
    pointer_ = at;
    // CancelPress leaves held false, so the new press passes the test below and the list reads
    // cancelled release, then press.
    if (down && primary_.held) CancelPress();
    if (down != primary_.held) events_.push_back({down, pointer_});
    primary_.Set(down);
}
void InputState::SetPointerDown(bool down) {
    bool held = primary_.held;
    Vec2 at = pointer_;
    // Waiting events have not reached primary_ or pointer_ yet, so the waiting moves, presses and
    // releases are laid over the current values first.
    for (const InputEvent& e : pending_) {
        if (e.kind == InputEvent::Kind::PointerDown) held = true;
        if (e.kind == InputEvent::Kind::PointerUp) held = false;
        // Relies on PointerMove, PointerDown and PointerUp being the first three kinds of the
        // enum.
        if (e.kind <= InputEvent::Kind::PointerUp) at = e.position;
    }
    if (down != held) Apply(down ? InputEvent::PointerDown(at) : InputEvent::PointerUp(at));
}
void InputState::CancelPress() {
    events_.push_back({false, pointer_, false, true});
    primary_.Set(false);
}
// Takes the newest press of this frame, even one already released; without one, the press held
// since an earlier frame.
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
