// A one-shot web listener on 127.0.0.1 for a link back from the browser (a login's return address). It
// serves one path on a port of its own on a background thread and hands the first request's query to
// the main thread through Poll; it closes after that request or when its wait runs out.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng::net {

struct LoopbackCallback {
    std::map<std::string, std::string> query;  // decoded parameters of the request
    std::string Param(const std::string& name) const;
};

class LoopbackListener {
  public:
    // Listens for GET `path` (starting with "/") until `wait` has passed; `page` is what the browser shows.
    LoopbackListener(std::string path, std::chrono::milliseconds wait, std::string page);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // False when no port could be opened (then it is already closed).
    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string address() const;

    enum class State { Waiting, Called, TimedOut, Closed };
    // From the main thread: the callback once it came (the listener is closed by then), or the time-out.
    State Poll();
    const LoopbackCallback& callback() const { return callback_; }
    void Close();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::string path_;
    std::chrono::steady_clock::time_point deadline_;
    int port_ = -1;
    State state_ = State::Waiting;
    LoopbackCallback callback_;
};

}  // namespace eng::net
