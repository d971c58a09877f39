/*
 * Turns an exception caught by RunGuarded into one error line naming the object's path and the
 * step, then disables the component.
 */
#include "platform/core/guard.h"

#include "platform/core/log.h"
#include "platform/core/type_info.h"

namespace eng {

std::string ObjectPath(const GameObject& object) {
    std::string path = object.name;
    // Walks up to the root, prepending each name: "Gun" becomes "Ship/Gun", then "Root/Ship/Gun".
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

void ComponentFailed(Component& component, std::string_view step, std::string_view what) {
    const GameObject* owner = component.gameObject();
    Debug::LogError("'" + (owner ? ObjectPath(*owner) : std::string("?")) +
                    "': " + component.typeInfo().name + "." + std::string(step) +
                    " threw: " + std::string(what) + "; the component is switched off");
    component.SetEnabled(false);
}

}  // namespace eng
