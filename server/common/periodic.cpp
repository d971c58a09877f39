/*
 * Repeats a task on a thread of its own: the first round starts at once, and each pause is counted
 * from the end of the round before. mutex_ guards stopping_ and is free while the task runs, so a
 * stop can be requested then.
 */
#include "server/common/periodic.h"

#include <cstdio>
#include <exception>

namespace server {

Periodic::Periodic(std::string name, std::chrono::milliseconds interval, std::function<void()> task)
    : name_(std::move(name)), interval_(interval), task_(std::move(task)), thread_([this] { Loop(); }) {}

Periodic::~Periodic() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Periodic::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        try {
            task_();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pentashot-server: %s: %s\n", name_.c_str(), e.what());
        }
        lock.lock();
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
}

}  // namespace server
