// pentashot-server: flags, the database, the routes, and a clean stop on SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "server/game/config.h"
#include "server/game/console/console_main.h"
#include "server/game/http/http_server.h"
#include "server/game/service.h"
#include "server/common/stop_signals.h"

int main(int argc, char** argv) {
    // argv[0], the program's name, is left out, so args holds flags only.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Matched only as the sole argument; beside other flags it goes to ParseFlags like the rest.
    if (args.size() == 1 && args[0] == "--admin-digest") return server::console::PrintAdminDigest();
    auto parsed = server::ParseFlags(args);
    if (parsed.help) {
        std::fputs(server::HelpText().c_str(), stdout);
        return 0;
    }
    // Exit status 2 marks bad flags, 1 a start that failed.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pentashot-server: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.config.payoutKey.empty())
        std::fprintf(stderr,
                     "pentashot-server: no payout key (--payout-key, \"payout-key\" in --config, or "
                     "PENTASHOT_PAYOUT_KEY): the payout service will refuse withdrawals and payout logins\n");
    // Threads inherit their creator's signal mask, so this comes before anything below can start
    // one; a thread started earlier could still take the signal itself.
    const sigset_t stopSignals = server::BlockStopSignals();

    // Declared before http and console, which are given *service: locals are destroyed in reverse
    // order, so the service outlives both.
    std::unique_ptr<server::GameService> service;
    try {
        service = server::GameService::Open(parsed.config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot-server: %s\n", e.what());
        return 1;
    }
    server::HttpServer http(parsed.config, *service);
    // Stays null when no admin address is configured. One that is configured but fails to start
    // ends the program instead of serving without it.
    std::unique_ptr<server::console::ConsoleServer> console;
    if (!parsed.config.adminListen.empty() &&
        !(console = server::console::StartConsole(parsed.config, *service)))
        return 1;
    return server::BindAndServe("pentashot-server", http, parsed.config.listen, parsed.config.port,
                                stopSignals);
}
