// Steps an engine until its web requests and their follow-ups are in: nothing in flight for a few frames.
#pragma once

#include <chrono>

#include "platform/app/engine.h"
#include "platform/net/http_room.h"
#include "support/step_until.h"

namespace testsupport {

inline void SettleRequests(eng::Engine& engine, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto* room = engine.world().GetSystem<eng::net::HttpRoom>();
    int quiet = 0;
    StepEngineUntil(
        engine, [&] { return room->inFlight() == 0 ? ++quiet > 3 : (quiet = 0, false); }, limit);
}

}  // namespace testsupport
