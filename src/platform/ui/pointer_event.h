// What a pointer callback is told, and which pointer callbacks a component actually handles.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {

// The primary pointer as the user interface sees it, passed to the Component pointer callbacks.
// Positions are logical screen pixels with the origin at the bottom left.
struct PointerEventData {
    Vec2 position;
    Vec2 delta;  // since the previous event of this press
    Vec2 pressPosition;
    Ref<GameObject> currentRaycast;   // the topmost raycast target under the pointer, if any
    Ref<GameObject> rawPointerPress;  // the raycast target the press landed on
    Ref<GameObject> pointerPress;     // the object that took the press (or the click)
    Ref<GameObject> pointerDrag;      // the object being dragged
    bool dragging = false;
    bool eligibleForClick = false;
    // Drag begins only after the pointer travelled this far from the press; controls that follow the
    // pointer at once (sliders) switch it off.
    bool useDragThreshold = true;
    double pressTime = 0;
};

namespace ui {

enum class PointerCallback { Down, Up, Click, BeginDrag, Drag, EndDrag, Drop, Count };

// Whether the component's type overrides that callback of Component. Events bubble from the object under
// the pointer up to the first object with a component that does.
bool Handles(const Component& component, PointerCallback callback);
void Deliver(Component& component, PointerCallback callback, PointerEventData& data);
// "OnPointerDown" and so on, for log lines.
const char* CallbackName(PointerCallback callback);

}  // namespace ui
}  // namespace eng
