// Graceful stop for the server programs: SIGTERM and SIGINT go to one waiting thread, not to whichever
// worker they would interrupt, and that thread asks the serving loop to stop.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <functional>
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

}  // namespace server
