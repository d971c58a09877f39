#include "platform/ui/pointer_event.h"

#include <bitset>
#include <cstdint>
#include <cstring>
#include <typeindex>
#include <unordered_map>

#include "platform/core/object.h"

#if !defined(__GXX_ABI_VERSION)
#error "pointer callback detection reads Itanium C++ ABI virtual tables"
#endif

namespace eng::ui {
namespace {

using Callback = void (Component::*)(PointerEventData&);
constexpr Callback kCallbacks[] = {
    &Component::OnPointerDown, &Component::OnPointerUp, &Component::OnPointerClick, &Component::OnBeginDrag,
    &Component::OnDrag,        &Component::OnEndDrag,   &Component::OnDrop};
static_assert(std::size(kCallbacks) == std::size_t(PointerCallback::Count));

// Component declares the callbacks as plain virtuals with empty bodies, so whether a type handles one is
// whether its virtual table holds another function in that slot. A pointer to a virtual member is, in
// the Itanium ABI, the slot's byte offset (plus one outside ARM).
std::size_t SlotOf(Callback callback) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(Representation) == sizeof(Callback));
    Representation r;
    std::memcpy(&r, &callback, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
    return r.ptr / sizeof(void*);
#else
    return (r.ptr - 1) / sizeof(void*);
#endif
}

void* const* VirtualTableOf(const Component& c) {
    void* const* table;
    std::memcpy(&table, static_cast<const void*>(&c), sizeof table);
    return table;
}

std::bitset<std::size_t(PointerCallback::Count)> Compute(const Component& c) {
    static const Component plain;
    void* const* base = VirtualTableOf(plain);
    void* const* own = VirtualTableOf(c);
    std::bitset<std::size_t(PointerCallback::Count)> out;
    for (std::size_t i = 0; i < std::size(kCallbacks); ++i) {
        std::size_t slot = SlotOf(kCallbacks[i]);
        out[i] = own[slot] != base[slot];
    }
    return out;
}

}  // namespace

bool Handles(const Component& component, PointerCallback callback) {
    static std::unordered_map<std::type_index, std::bitset<std::size_t(PointerCallback::Count)>> cache;
    auto key = std::type_index(typeid(component));
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Compute(component)).first;
    return it->second[std::size_t(callback)];
}

void Deliver(Component& component, PointerCallback callback, PointerEventData& data) {
    (component.*kCallbacks[std::size_t(callback)])(data);
}

}  // namespace eng::ui
