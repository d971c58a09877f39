/*
 * Colours a group's children by drawing colours from a shrinking list, so that no two share one; a
 * group does this once, when it starts, with the `drawn` shade.
 */
#include "field/hurdle_group.h"

#include <vector>

#include "field/save_load_system.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace ps {

bool AssignColorAndTag(eng::GameObject& group, eng::Color BrickColourInfo::*shade) {
    std::vector<const BrickColourInfo*> left;
    for (const BrickColourInfo& colour : kBrickColours)
        left.push_back(&colour);
    for (eng::Transform* child : group.transform().children()) {
        if (left.empty()) return false;
        auto at = std::size_t(eng::Random::Range(0, int(left.size())));
        TintSprite(*child->gameObject(), left[at]->*shade);
        child->gameObject()->tag = std::string(left[at]->tag);
        // Removing the drawn colour keeps it from coming up again, and the next draw's range
        // shrinks with the list.
        left.erase(left.begin() + std::ptrdiff_t(at));
    }
    return true;
}

void HurdleGroup::Start() {
    if (!AssignColorAndTag(*gameObject(), &BrickColourInfo::drawn))
        eng::Debug::LogWarning(gameObject()->name + ": a hurdle group of more than " +
                               std::to_string(kBrickColourCount) + " hurdles; the rest keep their colour");
}

}  // namespace ps
