// pentashot-payout: the payout provider's stand-in, with a clean stop on SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <thread>

#include "server/payout_config.h"
#include "server/payout_service.h"
#include "server/stop_signals.h"

// Exits with 0 after help or a normal stop, 2 for bad arguments, and 1 when the service cannot be
// built, bound or served.
int main(int argc, char** argv) {
    auto parsed = server::ParsePayoutFlags(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(server::PayoutHelpText().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pentashot-payout: %s\n", parsed.error.c_str());
        return 2;
    }
    // Done before the service is built, because a thread inherits its creator's signal mask; a
    // thread started earlier could receive SIGTERM itself and end the process.
    const sigset_t stopSignals = server::BlockStopSignals();
    std::unique_ptr<server::PayoutService> service;
    try {
        service = std::make_unique<server::PayoutService>(parsed.config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot-payout: %s\n", e.what());
        return 1;
    }
    int port = service->Bind();
    if (port < 0) {
        std::fprintf(stderr, "pentashot-payout: cannot listen on %s:%d\n", parsed.config.listen.c_str(),
                     parsed.config.port);
        return 1;
    }
    std::printf("{\"event\":\"listening\",\"address\":\"%s\",\"port\":%d}\n", parsed.config.listen.c_str(),
                port);
    // Output to a pipe or file is fully buffered, so without the flush a program waiting for this
    // line might not see it while the service runs.
    std::fflush(stdout);
    bool served = server::ServeUntilStopped(
        stopSignals, [&] { return service->Run(); }, [&] { service->Stop(); });
    return served ? 0 : 1;
}
