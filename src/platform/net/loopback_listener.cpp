/*
 * Runs a small httplib server on its own thread and passes one result to the polling thread. The
 * request handler writes the query into Shared under its mutex, and Poll copies it out, sets the
 * final state and calls Close. Close joins the server thread before it releases Shared, so the raw
 * reference held by the handler and the thread stays valid for as long as either can run.
 */
#include "platform/net/loopback_listener.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace eng::net {

struct LoopbackListener::Shared {
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    bool called = false;
    LoopbackCallback callback;
    std::atomic<bool> ended = false;
};

std::string LoopbackCallback::Param(const std::string& name) const {
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

LoopbackListener::LoopbackListener(std::string path, std::chrono::milliseconds wait, std::string page)
    : shared_(std::make_shared<Shared>()),
      path_(std::move(path)),
      deadline_(std::chrono::steady_clock::now() + wait) {
    Shared& shared = *shared_;
    // Two workers, so a connection that sends nothing yet cannot hold up the one that carries the
    // request.
    shared.server.new_task_queue = [] { return new httplib::ThreadPool(2); };
    shared.server.set_keep_alive_max_count(1);
    // Bounds how long a worker sits on a silent connection, and with it the join in Close.
    shared.server.set_read_timeout(2, 0);
    shared.server.Get(path_, [&shared, page](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(shared.mutex);
            // Later requests still get the page but leave the stored query as it is.
            if (!shared.called) {
                shared.called = true;
                // emplace keeps the first value of a repeated name: "a=1&a=2" leaves a as 1.
                for (const auto& [key, value] : req.params)
                    shared.callback.query.emplace(key, value);
            }
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(page, "text/html; charset=utf-8");
    });
    // Bound here and not on the thread, so port() and address() hold as soon as the constructor
    // returns.
    port_ = shared.server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = -1;
        state_ = State::Closed;
        return;
    }
    shared.thread = std::thread([&shared] {
        shared.server.listen_after_bind();
        // Lets the waiting loop in Close finish when listening ended before is_running was ever
        // seen as true.
        shared.ended = true;
    });
}

LoopbackListener::~LoopbackListener() {
    Close();
}

std::string LoopbackListener::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackListener::Close() {
    if (!shared_) return;
    // A stop that comes before the server runs is lost, and the join would wait for ever.
    if (shared_->thread.joinable())
        while (!shared_->server.is_running() && !shared_->ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    shared_->server.stop();
    if (shared_->thread.joinable()) shared_->thread.join();
    shared_.reset();
    // Poll sets Called or TimedOut before it calls Close, so only a listener closed while still
    // waiting becomes Closed.
    if (state_ == State::Waiting) state_ = State::Closed;
}

LoopbackListener::State LoopbackListener::Poll() {
    if (state_ != State::Waiting) return state_;
    bool called = false;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->called) {
            called = true;
            callback_ = shared_->callback;
        }
    }
    // Tested before the deadline, so a request that arrived in time counts even if this poll comes
    // late.
    if (called) {
        state_ = State::Called;
        Close();
    } else if (std::chrono::steady_clock::now() >= deadline_) {
        state_ = State::TimedOut;
        Close();
    }
    return state_;
}

}  // namespace eng::net
