// Steps an engine until a condition holds, within a limit of real time: for tests that wait on a server
// in another thread or process, where frames alone say nothing about how long a reply takes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/app/engine.h"

namespace testsupport {

inline bool StepEngineUntil(eng::Engine& engine, const std::function<bool()>& done,
                            std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        engine.Step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace testsupport
