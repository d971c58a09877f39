// What a world's object lists must say after any sequence of requests, for the lifetime tests.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/core/guard.h"
#include "platform/core/world.h"

namespace coretest {

// The first fault found in the world's hierarchy, or empty: every root has no parent, every child points
// back at its parent, every object reached belongs to this world, is reached once, and the objects
// reached from the roots are all the world holds.
inline std::string HierarchyFault(const eng::World& world) {
    std::set<const eng::GameObject*> seen;
    std::string fault;
    std::function<void(const eng::GameObject&)> visit = [&](const eng::GameObject& o) {
        if (!fault.empty()) return;
        if (o.world() != &world) fault = "'" + eng::ObjectPath(o) + "' is reached but not in this world";
        if (!seen.insert(&o).second) fault = "'" + eng::ObjectPath(o) + "' is reached twice";
        for (const auto& c : o.components())
            if (c->gameObject() != &o)
                fault = "a component of '" + eng::ObjectPath(o) + "' names another owner";
        for (const eng::Transform* child : o.transform().children()) {
            if (!fault.empty()) return;
            if (child->parent() != &o.transform())
                fault = "'" + eng::ObjectPath(*child->gameObject()) + "' is listed under '" +
                        eng::ObjectPath(o) + "' but names another parent";
            else
                visit(*child->gameObject());
        }
    };
    for (const eng::GameObject* root : world.roots()) {
        if (root == nullptr) return "a root is missing";
        if (root->transform().parent() != nullptr)
            return "'" + eng::ObjectPath(*root) + "' is a root with a parent";
        visit(*root);
        if (!fault.empty()) return fault;
    }
    if (seen.size() != world.objectCount())
        return std::to_string(world.objectCount()) + " objects held, " + std::to_string(seen.size()) +
               " reached from the roots";
    return {};
}

}  // namespace coretest
