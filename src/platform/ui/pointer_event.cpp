/*
 * Ties a PointerCallback value to its Component member function, its bit in the type's override
 * mask and its log name, so a new callback needs the same position in all three.
 */
#include "platform/ui/pointer_event.h"

#include <iterator>

#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace eng::ui {
namespace {

using Callback = void (Component::*)(PointerEventData&);
constexpr Callback kCallbacks[] = {
    &Component::OnPointerDown, &Component::OnPointerUp, &Component::OnPointerClick, &Component::OnBeginDrag,
    &Component::OnDrag,        &Component::OnEndDrag,   &Component::OnDrop};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kCallbacks) == std::size_t(PointerCallback::Count));

}  // namespace

// The type's own record of the callbacks it overrides, in the order of PointerCallback.
bool Handles(const Component& component, PointerCallback callback) {
    // Down is bit 0 and Drop is bit 6, so a mask of binary 10100 means Click and Drag are
    // overridden.
    return (component.typeInfo().pointerCallbacks >> unsigned(callback)) & 1u;
}

const char* CallbackName(PointerCallback callback) {
    constexpr const char* kNames[] = {"OnPointerDown", "OnPointerUp", "OnPointerClick", "OnBeginDrag",
                                      "OnDrag",        "OnEndDrag",   "OnDrop"};
    static_assert(std::size(kNames) == std::size_t(PointerCallback::Count));
    return kNames[std::size_t(callback)];
}

void Deliver(Component& component, PointerCallback callback, PointerEventData& data) {
    (component.*kCallbacks[std::size_t(callback)])(data);
}

}  // namespace eng::ui
