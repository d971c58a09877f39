// Containment of faulty components: an exception thrown by a component's step is logged with the
// object, the component and the step, and switches that component off, so that one fault does not end
// the game (or skip the frame's store commit).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/current_world.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace eng {

// "Root/Child/Object", for log lines.
std::string ObjectPath(const GameObject& object);

// Logs the failure and switches the component off.
void ComponentFailed(Component& component, std::string_view step, std::string_view what);

// Runs `f` (one step of `component`, with the component's world current); false when it threw.
template <class F>
bool RunGuarded(Component& component, std::string_view step, F&& f) {
    const GameObject* owner = component.gameObject();
    World* world = owner != nullptr && owner->world() != nullptr ? owner->world() : CurrentWorld::Get();
    CurrentWorld running(world);
    // While it runs, nothing may free the objects it can reach (lifetime_rule.h).
    World::InCallback counted(world);
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ComponentFailed(component, step, e.what());
    } catch (...) {
        ComponentFailed(component, step, "an unknown exception");
    }
    return false;
}

}  // namespace eng
