// The world a fuzz target's readers run in: logging, the store and the libraries belong to a world, and
// one serves the whole run.
#pragma once

#include "platform/core/world.h"

inline eng::World& FuzzWorld() {
    static eng::World world;
    return world;
}
