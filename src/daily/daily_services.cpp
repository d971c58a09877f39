/*
 * Finds the daily services of a world, routes level opening to the installed opener or to
 * DetermineLevel, and answers day requests from the device clock.
 */
#include "daily/daily_services.h"

#include <chrono>
#include <stdexcept>

#include "daily/daily_level.h"
#include "daily/time_reply.h"
#include "platform/core/world.h"

namespace ps {

DailyServices& DailyServices::Of(const eng::World& world) {
    if (DailyServices* services = world.GetSystem<DailyServices>()) return *services;
    throw std::logic_error("this world has no daily services: build the engine with the game's rooms");
}

void DailyServices::OpenLevel(eng::World& world, int level) const {
    if (openLevel)
        openLevel(world, level);
    else
        DetermineLevel(world, level);
}

// Calls `done` before returning, so callers must have their state ready before they ask.
void DeviceUtcDaySource::Request(Done done) {
    using namespace std::chrono;
    done(FormatTimeReply(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()));
}

}  // namespace ps
