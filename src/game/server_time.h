// The game on the server's clock: the network clocks read the game server's time routes over the
// engine's web requests, and the daily features take their day from the same clock.
#pragma once

#include "flow/deployment_settings.h"
#include "timekeeping/http_time_source.h"

namespace eng {
class Engine;
}

namespace ps {

// The deployment's time addresses; PENTASHOT_SERVER_URL (the start command's server) overrides both.
TimeAddresses ServerTimeAddresses(const DeploymentSettings& settings);
TimeAddresses ServerTimeAddresses(const std::string& serverUrl);

void UseServerTime(eng::Engine& engine, const TimeAddresses& addresses);

}  // namespace ps
