/*
 * Works out the two time addresses and moves an already built engine onto them. UseServerTime
 * needs the web request, clock and daily rooms to be in the world, and gives the clocks and the
 * day source the same time script address.
 */
#include "game/server_time.h"

#include <cstdlib>
#include <memory>

#include "daily/daily_services.h"
#include "game/network_day_source.h"
#include "platform/app/engine.h"
#include "platform/net/http_room.h"
#include "timekeeping/network_time.h"

namespace ps {

TimeAddresses ServerTimeAddresses(const std::string& serverUrl) {
    std::string base = serverUrl;
    // Avoids a doubled slash in the joined path: "host//" gives "host/timemanager.php".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return {base + "/timemanager.php", base + "/api/ip"};
}

TimeAddresses ServerTimeAddresses(const DeploymentSettings& settings) {
    // A variable that is set but empty counts as unset.
    if (const char* url = std::getenv("PENTASHOT_SERVER_URL"); url && *url) return ServerTimeAddresses(url);
    return {settings.timeServiceAddress, settings.publicTimeAddress};
}

void UseServerTime(eng::Engine& engine, const TimeAddresses& addresses) {
    eng::World& world = engine.world();
    auto* http = world.GetSystem<eng::net::HttpRoom>();
    NetworkTime& clocks = NetworkTime::Of(world);
    clocks.SetSource(std::make_unique<HttpTimeSource>(*http, addresses));
    DailyServices::Of(world).days = std::make_unique<NetworkDaySource>(clocks, addresses.timeScript);
}

}  // namespace ps
