// What pentashot-server's main needs of the console: the digest maker and the start of the listener.
#pragma once

#include <memory>

#include "server/game/config.h"
#include "server/game/console/console_server.h"
#include "server/game/service.h"

namespace server::console {

// --admin-digest: reads the admin password from standard input (one line) and prints its digest for
// "admin-password-digest" in the settings file. Returns the exit status.
int PrintAdminDigest();
// Binds --admin-listen and serves the console on its own thread, saying where on stdout as one JSON
// line; null, with the reason on stderr, when it cannot.
std::unique_ptr<ConsoleServer> StartConsole(const ServerConfig& config, GameService& service);

}  // namespace server::console
