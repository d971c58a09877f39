// What the engine knows of a component type: how to make, copy, load, save and call it, and when it runs.
#pragma once

#include <cxxabi.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "platform/core/fields.h"

namespace eng {

struct TypeInfo {
    std::string name;
    std::type_index id{typeid(void)};
    // Lower runs earlier within each per-frame step; equal orders run in creation order.
    int executionOrder = 0;
    bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;
    // Which pointer callbacks the type overrides, one bit each in the order Down, Up, Click, BeginDrag,
    // Drag, EndDrag, Drop: the user interface delivers an event only to components that handle it.
    std::uint8_t pointerCallbacks = 0;
    // Which contact callbacks it overrides, in the order CollisionEnter, CollisionExit, TriggerEnter,
    // TriggerExit: the physics room calls only those.
    std::uint8_t contactCallbacks = 0;

    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    void (*load)(Component&, const Json&, LoadContext&) = nullptr;
    // A field's place in the type's table (-1 when undeclared), for the writers by place below.
    int (*fieldIndex)(std::string_view field) = nullptr;
    // Numbers into a float, Vec2, Vec3 or Color field (animation); false for other fields.
    bool (*writeFloats)(Component&, int field, const float* values, int count) = nullptr;
    // One field from another component of the type; false when it cannot be copied.
    bool (*copyField)(Component& to, const Component& from, int field) = nullptr;
    Json (*save)(const Component&, SaveContext&, bool skipDefaults) = nullptr;
    void (*remap)(Component&, const RemapTable&) = nullptr;
    bool (*equal)(const Component&, const Component&) = nullptr;
    // Calls a declared operation; false when the type has no operation of that name.
    bool (*call)(Component&, std::string_view operation, const Json& argument) = nullptr;
    bool (*hasOperation)(std::string_view operation) = nullptr;
};

namespace detail {

template <class T, class = void>
struct HasOperations : std::false_type {};
template <class T>
struct HasOperations<T, std::void_t<decltype(T::operations)>> : std::true_type {};

template <class T, class R, class... A>
bool Invoke(T& self, R (T::*fn)(A...), const Json& argument) {
    if constexpr (sizeof...(A) == 0) {
        (self.*fn)();
    } else {
        static_assert(sizeof...(A) == 1, "operations take at most one argument");
        using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        if (argument.is_null())
            (self.*fn)(Arg{});
        else
            (self.*fn)(argument.get<Arg>());
    }
    return true;
}

template <class T>
bool CallOperation(Component& c, std::string_view name, const Json& argument) {
    if constexpr (HasOperations<T>::value) {
        auto& self = static_cast<T&>(c);
        bool done = false;
        std::apply(
            [&](const auto&... op) {
                ((!done && name == op.name ? (done = Invoke<T>(self, op.function, argument)) : false), ...);
            },
            T::operations);
        return done;
    } else {
        (void)c;
        (void)name;
        (void)argument;
        return false;
    }
}

template <class T>
bool HasOperation(std::string_view name) {
    if constexpr (HasOperations<T>::value)
        return std::apply([&](const auto&... op) { return ((name == op.name) || ...); }, T::operations);
    else
        return false;
}

// A type has its own per-frame step when it overrides the base's.
template <class T>
constexpr bool Overrides(void (T::*)()) {
    return true;
}
constexpr bool Overrides(void (Component::*)()) {
    return false;
}
template <class T>
constexpr bool Overrides(void (T::*)(PointerEventData&)) {
    return true;
}
constexpr bool Overrides(void (Component::*)(PointerEventData&)) {
    return false;
}

template <class T>
constexpr bool Overrides(void (T::*)(const Collision2D&)) {
    return true;
}
constexpr bool Overrides(void (Component::*)(const Collision2D&)) {
    return false;
}
template <class T>
constexpr bool Overrides(void (T::*)(Collider2D&)) {
    return true;
}
constexpr bool Overrides(void (Component::*)(Collider2D&)) {
    return false;
}

template <class T>
constexpr std::uint8_t ContactCallbacksOf() {
    return std::uint8_t(
        (Overrides(&T::OnCollisionEnter2D) ? 1u : 0u) | (Overrides(&T::OnCollisionExit2D) ? 2u : 0u) |
        (Overrides(&T::OnTriggerEnter2D) ? 4u : 0u) | (Overrides(&T::OnTriggerExit2D) ? 8u : 0u));
}

template <class T>
constexpr std::uint8_t PointerCallbacksOf() {
    const bool bits[] = {Overrides(&T::OnPointerDown),  Overrides(&T::OnPointerUp),
                         Overrides(&T::OnPointerClick), Overrides(&T::OnBeginDrag),
                         Overrides(&T::OnDrag),         Overrides(&T::OnEndDrag),
                         Overrides(&T::OnDrop)};
    std::uint8_t out = 0;
    for (int i = 0; i < 7; ++i)
        if (bits[i]) out |= std::uint8_t(1u << i);
    return out;
}

inline std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    std::string name = status == 0 ? out.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A type whose fields place things on the screen says so (`static constexpr bool layoutInput = true;`):
// what writes its fields by name then marks its transform for the layout pass, as its setters do.
template <class T>
void MarkLayoutInput(Component& c) {
    if constexpr (requires { requires T::layoutInput; })
        if (c.gameObject() != nullptr) c.transform().MarkForLayout();
}

template <class T>
TypeInfo MakeTypeInfo() {
    TypeInfo info;
    info.name = Demangle(typeid(T).name());
    info.id = typeid(T);
    info.hasUpdate = Overrides(&T::Update);
    info.hasLateUpdate = Overrides(&T::LateUpdate);
    info.hasFixedUpdate = Overrides(&T::FixedUpdate);
    info.pointerCallbacks = PointerCallbacksOf<T>();
    info.contactCallbacks = ContactCallbacksOf<T>();
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_copy_constructible_v<T>)
        info.clone = [](const Component& c) {
            return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
        };
    info.load = [](Component& c, const Json& j, LoadContext& ctx) {
        ReadFields(static_cast<T&>(c), j, ctx, true);
        MarkLayoutInput<T>(c);
    };
    info.fieldIndex = &FieldIndex<T>;
    info.writeFloats = [](Component& c, int field, const float* values, int count) {
        bool written = WriteFloatFieldAt(static_cast<T&>(c), field, values, count);
        if (written) MarkLayoutInput<T>(c);
        return written;
    };
    info.copyField = [](Component& to, const Component& from, int field) {
        bool copied = CopyFieldAt(static_cast<T&>(to), static_cast<const T&>(from), field);
        if (copied) MarkLayoutInput<T>(to);
        return copied;
    };
    info.save = [](const Component& c, SaveContext& ctx, bool skip) {
        return WriteFields(static_cast<const T&>(c), ctx, skip);
    };
    info.remap = [](Component& c, const RemapTable& t) { RemapFields(static_cast<T&>(c), t); };
    info.equal = [](const Component& a, const Component& b) {
        return FieldsEqual(static_cast<const T&>(a), static_cast<const T&>(b));
    };
    info.call = &CallOperation<T>;
    info.hasOperation = &HasOperation<T>;
    return info;
}

template <class T>
TypeInfo& MutableTypeOf() {
    static TypeInfo info = MakeTypeInfo<T>();
    return info;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    return detail::MutableTypeOf<T>();
}

// The names under which content files refer to component types. Each folder of the game registers
// its types in one explicit list, called by the game and by the tests alike:
//   registry.Add<GoldBlockScript>();                         // under its own name, "GoldBlockScript"
//   registry.Add<TrajectoryScript>({.executionOrder = -200});
// A type may instead declare `static constexpr int executionOrder = -200;` itself; an order given in both
// places must agree. Unset, the order is 0.
struct RegistrationOptions {
    std::optional<int> executionOrder;
};

class ComponentRegistry {
  public:
    using Options = RegistrationOptions;
    template <class T>
    void Add(Options options = {}) {
        Add<T>(detail::Demangle(typeid(T).name()), options);
    }
    // Under another name than the type's own (kept for call sites that spell it out).
    template <class T>
    void Add(std::string name, Options options = {}) {
        TypeInfo& info = detail::MutableTypeOf<T>();
        std::optional<int> order = options.executionOrder;
        if constexpr (requires { int(T::executionOrder); }) {
            if (order && *order != int(T::executionOrder))
                throw std::logic_error(name + ": execution order " + std::to_string(*order) +
                                       " differs from the type's own " +
                                       std::to_string(int(T::executionOrder)));
            order = int(T::executionOrder);
        }
        if (const TypeInfo* other = Find(name); other != nullptr && other != &info)
            throw std::logic_error("two component types are registered as '" + name + "'");
        // The description is the type's, shared by every registry of the process: registries made at the
        // same time on two threads give it the same name and order, so only a change is written.
        if (info.name != name) info.name = name;
        if (info.executionOrder != order.value_or(0)) info.executionOrder = order.value_or(0);
        byName_[std::move(name)] = &info;
    }
    const TypeInfo* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    const std::map<std::string, const TypeInfo*, std::less<>>& all() const { return byName_; }

  private:
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

}  // namespace eng
