// Handler lists of controls (a button's click, a slider's new value, an input's finished text): calls
// read from content, bound to a component operation by name, and functions added by code, run in order.
//
// In content a list is an array of calls:
//   "onClick": [{"target": "Canvas/Shop", "component": "GameManager", "operation": "BuyPowerUp",
//                "argument": 2}]
// "argument" (a number, string or boolean) is optional. When it is left out, a list that carries a value
// (a slider's onValueChanged, an input's onEndEdit) passes that value; otherwise the operation gets its
// parameter's default. The pseudo-component "GameObject" offers "SetActive" with a boolean argument.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace eng::ui {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // the registered type name
    std::string operation;
    Json argument;  // null: none
    bool operator==(const PersistentCall& o) const {
        return target == o.target && component == o.component && operation == o.operation &&
               argument == o.argument;
    }
};

// Runs one call; logs an error and returns false when its target, component or operation is missing or
// the argument does not fit the operation.
bool InvokePersistent(const PersistentCall& call, const Json& value);
// Load-time check of a call whose target is known; empty when it is fine, else the problem.
std::string CheckPersistent(const PersistentCall& call);

template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "handler lists carry at most one value");

  public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // Copies (template instances) carry the calls from content only: functions added by code usually
    // capture the original's objects.
    UiEvent(const UiEvent& o) {
        for (const Entry& e : o.entries_)
            if (!e.listener) entries_.push_back(e);
    }
    UiEvent& operator=(const UiEvent& o) {
        if (this != &o) *this = UiEvent(o);
        return *this;
    }
    UiEvent(UiEvent&&) = default;
    UiEvent& operator=(UiEvent&&) = default;

    void AddListener(Listener f) { entries_.push_back({{}, std::move(f)}); }
    void AddCall(PersistentCall call) { entries_.push_back({std::move(call), {}}); }
    // Removes every handler, those from content included.
    void Clear() { entries_.clear(); }
    // Clear, then one handler.
    void Replace(Listener f) {
        Clear();
        AddListener(std::move(f));
    }
    int count() const { return int(entries_.size()); }
    // The calls from content, in order (the functions added by code are not listed).
    std::vector<PersistentCall> persistentCalls() const {
        std::vector<PersistentCall> out;
        for (const Entry& e : entries_)
            if (!e.listener) out.push_back(e.call);
        return out;
    }

    // Handlers added or removed by a handler take effect from the next invocation.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.listener) {
                e.listener(args...);
            } else {
                Json value;
                if constexpr (sizeof...(Args) == 1) value = Json(args...);
                InvokePersistent(e.call, e.call.argument.is_null() ? value : e.call.argument);
            }
        }
    }

  private:
    template <class, class>
    friend struct eng::FieldIO;
    struct Entry {
        PersistentCall call;
        Listener listener;
    };
    std::vector<Entry> entries_;
};

// Reads an array of calls; `add` makes room for the next one. Targets resolve once the file is read.
void ReadPersistentCalls(const Json& j, LoadContext& ctx, const std::function<PersistentCall*()>& add);
Json WritePersistentCall(const PersistentCall& call, SaveContext& ctx);

}  // namespace eng::ui

namespace eng {

template <class... Args>
struct FieldIO<ui::UiEvent<Args...>> {
    using Event = ui::UiEvent<Args...>;
    static void Read(const Json& j, Event& out, LoadContext& ctx) {
        out.Clear();
        // Room for every entry up front: the deferred target fix-ups keep pointers into it.
        if (j.is_array()) out.entries_.reserve(j.size());
        ui::ReadPersistentCalls(j, ctx, [&out]() -> ui::PersistentCall* {
            out.entries_.push_back({});
            return &out.entries_.back().call;
        });
    }
    static Json Write(const Event& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& call : v.persistentCalls())
            out.push_back(ui::WritePersistentCall(call, ctx));
        return out;
    }
    static void Remap(Event& v, const RemapTable& table) {
        for (auto& e : v.entries_)
            FieldIO<Ref<GameObject>>::Remap(e.call.target, table);
    }
    static bool Equal(const Event& a, const Event& b) { return a.persistentCalls() == b.persistentCalls(); }
};

}  // namespace eng
