#include "platform/core/current_world.h"

namespace eng {
namespace {
// The one variable of the engine outside every world: not state of a run, only which world this thread
// is running (a binding that scopes set and restore).
thread_local World* t_current = nullptr;
}  // namespace

World* CurrentWorld::Get() {
    return t_current;
}

World* CurrentWorld::Exchange(World* world) {
    World* outer = t_current;
    t_current = world;
    return outer;
}

}  // namespace eng
