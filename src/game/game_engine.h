// The engine as the game runs it: every component type, and the rooms in frame order. The game, the tests
// and the benchmarks all build theirs here, so none of them can drift from the game's own wiring.
#pragma once

#include <memory>

#include "platform/app/engine.h"

namespace ps {

std::unique_ptr<eng::Engine> BuildGameEngine(eng::EngineOptions options);

}  // namespace ps
