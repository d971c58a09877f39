// Graceful stop for the server programs: SIGTERM and SIGINT go to one waiting thread, not to whichever
// worker they would interrupt, and that thread asks the serving loop to stop.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace server {

// Call before any thread starts, so that every thread inherits the mask. Broken pipes are ignored.
inline sigset_t BlockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

// Runs `serve` until it returns; a stop signal calls `stop`, which makes it return. Returns what `serve`
// returned.
inline bool ServeUntilStopped(const sigset_t& stopSignals, const std::function<bool()>& serve,
                              const std::function<void()>& stop) {
    std::thread waiter([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        if (signalNumber != 0) stop();
    });
    bool served = serve();
    // Serving also ends when listening fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served;
}

// Binds `service` (Bind, Run, Stop), says on stdout where it listens as one JSON line, and serves until a
// stop signal; returns the program's exit status.
template <class Service>
int BindAndServe(const char* program, Service& service, const std::string& address, int wantedPort,
                 const sigset_t& stopSignals) {
    int port = service.Bind();
    if (port < 0) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d\n", program, address.c_str(), wantedPort);
        return 1;
    }
    std::printf("{\"event\":\"listening\",\"address\":\"%s\",\"port\":%d}\n", address.c_str(), port);
    std::fflush(stdout);
    bool served = ServeUntilStopped(
        stopSignals, [&] { return service.Run(); }, [&] { service.Stop(); });
    std::printf("{\"event\":\"stopped\"}\n");
    std::fflush(stdout);
    return served ? 0 : 1;
}

}  // namespace server
