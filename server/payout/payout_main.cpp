// pentashot-payout: the payout provider's stand-in, with a clean stop on SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <thread>

#include "server/payout/payout_config.h"
#include "server/payout/payout_service.h"
#include "server/common/stop_signals.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program name.
    auto parsed = server::ParsePayoutFlags(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(server::PayoutHelpText().c_str(), stdout);
        return 0;
    }
    // Exit status 2 means bad flags and 1 means the service could not be built; otherwise the
    // status comes from BindAndServe.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pentashot-payout: %s\n", parsed.error.c_str());
        return 2;
    }
    // Done before the service is built, because a new thread inherits the signal mask of the
    // thread that creates it.
    const sigset_t stopSignals = server::BlockStopSignals();
    // Declared outside the try block so the service is still alive while BindAndServe uses it.
    std::unique_ptr<server::PayoutService> service;
    try {
        service = std::make_unique<server::PayoutService>(parsed.config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot-payout: %s\n", e.what());
        return 1;
    }
    return server::BindAndServe("pentashot-payout", *service, parsed.config.listen, parsed.config.port,
                                stopSignals);
}
