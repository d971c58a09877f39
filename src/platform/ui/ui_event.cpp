/*
 * Reads, checks, runs and writes the handler calls that content binds to component operations by
 * name. Reading fills in the names and the argument at once, but the target only when its
 * reference resolves; CheckPersistent runs at that moment because it needs the object's
 * components. InvokePersistent repeats the check before it runs a call, since the target or its
 * components may have changed after loading. A problem found then is logged and gives false, while
 * one found at load time is reported with its place in the file.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace eng::ui {
namespace {

// Of two components with the same type name, the first in component order is used.
Component* FindNamed(GameObject& target, const std::string& type) {
    for (const auto& c : target.components())
        if (c->typeInfo().name == type) return c.get();
    return nullptr;
}

std::string Describe(const PersistentCall& call) {
    return call.component + "." + call.operation;
}

}  // namespace

std::string CheckPersistent(const PersistentCall& call) {
    GameObject* target = call.target.get();
    if (target == nullptr) return "no target object";
    if (call.component == "GameObject") {
        if (call.operation != "SetActive") return "GameObject has no operation '" + call.operation + "'";
        // Null passes because the argument is optional; what SetActive then gets depends on the
        // value the list carries.
        if (!call.argument.is_null() && !call.argument.is_boolean()) return "SetActive takes true or false";
        return {};
    }
    Component* c = FindNamed(*target, call.component);
    if (c == nullptr) return "object '" + target->name + "' has no component '" + call.component + "'";
    if (!c->typeInfo().hasOperation(call.operation))
        return "component '" + call.component + "' has no operation '" + call.operation + "'";
    return {};
}

bool InvokePersistent(const PersistentCall& call, const Json& value) {
    std::string problem = CheckPersistent(call);
    if (!problem.empty()) {
        Debug::LogError("UI handler " + Describe(call) + ": " + problem);
        return false;
    }
    GameObject& target = *call.target.get();
    // Fitting the value to the operation's parameter may throw a Json exception. Catching it here
    // lets the handlers after this one in the list still run.
    try {
        if (call.component == "GameObject") {
            // The value may come from the list instead of the call, so its type is unchecked: a
            // slider's number, or the null of a list without a value, counts as false.
            target.SetActive(value.is_boolean() ? value.get<bool>() : false);
            return true;
        }
        // Not null here, because CheckPersistent has just found the same component.
        Component* c = FindNamed(target, call.component);
        return c->typeInfo().call(*c, call.operation, value);
    } catch (const Json::exception& e) {
        Debug::LogError("UI handler " + Describe(call) + ": the argument does not fit: " + e.what());
        return false;
    }
}

void ReadPersistentCalls(const Json& j, LoadContext& ctx, const std::function<PersistentCall*()>& add) {
    if (!j.is_array()) ctx.Fail("expected an array of handler calls");
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, std::to_string(i));
        const Json& e = j[i];
        if (!e.is_object()) ctx.Fail("expected {\"target\", \"component\", \"operation\", \"argument\"}");
        // An unknown key is reported, so a misspelt "argument" does not quietly turn into a call
        // without one.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
                it.key() != "argument") {
                LoadContext::Scope inner(ctx, it.key());
                ctx.Fail("unknown field '" + it.key() + "'");
            }
        for (const char* key : {"target", "component", "operation"})
            if (!e.contains(key)) ctx.Fail(std::string("missing \"") + key + "\"");
        // The slot must stay at this address until the target resolves, because the callback below
        // writes through the pointer.
        PersistentCall* call = add();
        {
            LoadContext::Scope inner(ctx, "component");
            FieldIO<std::string>::Read(e["component"], call->component, ctx);
        }
        {
            LoadContext::Scope inner(ctx, "operation");
            FieldIO<std::string>::Read(e["operation"], call->operation, ctx);
        }
        if (auto a = e.find("argument"); a != e.end()) {
            LoadContext::Scope inner(ctx, "argument");
            if (!a->is_number() && !a->is_string() && !a->is_boolean() && !a->is_null())
                ctx.Fail("expected a number, a string or true/false");
            call->argument = *a;
        }
        LoadContext::Scope inner(ctx, "target");
        // Taken as a string now, because the scopes that describe the place may be gone when the
        // callback runs. The callback also uses ctx by reference, so ctx has to live until the
        // references are resolved.
        std::string where = ctx.where();
        ReadObjectReference(e["target"], ctx, [call, &ctx, where](GameObject* target) {
            call->target = target;
            std::string problem = CheckPersistent(*call);
            if (!problem.empty()) throw ContentError(ctx.file(), where, problem);
        });
    }
}

Json WritePersistentCall(const PersistentCall& call, SaveContext& ctx) {
    Json out = Json::object();
    out["target"] = FieldIO<Ref<GameObject>>::Write(call.target, ctx);
    out["component"] = call.component;
    out["operation"] = call.operation;
    // Left out when null, so that reading it back gives null again and the list's own value is
    // still passed on.
    if (!call.argument.is_null()) out["argument"] = call.argument;
    return out;
}

}  // namespace eng::ui
