// Where network time comes from. The game asks a source for a reply and reads it when it has arrived, on
// the main thread; a source over the engine's web requests plugs in here, and tests script a fake one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ps {

// The two outside services: the game's own time script (plain "YYYY-MM-DD/HH:MM:SS") and the public time
// service (JSON with a "datetime" member).
enum class TimeEndpoint { TimeScript, PublicTime };

// One request's answer, filled in by the source when it arrives.
struct TimeReply {
    bool done = false;
    bool ok = false;   // an answer with a body; false for no connection, an HTTP error or a time-out
    std::string body;  // the body, whole
    std::string error;
};

class TimeSource {
  public:
    virtual ~TimeSource() = default;
    // Starts a GET of `url`. The reply is filled in later, never before the call returns.
    virtual std::shared_ptr<TimeReply> Get(TimeEndpoint endpoint, const std::string& url) = 0;
    // Called at the start of every frame on the main thread: fill in what has arrived.
    virtual void Poll() {}
    // The monotonic seconds of a source that runs its own clock (a test's fake); empty for a real one.
    virtual std::function<double()> Monotonic() const { return {}; }
};

// No network at all: every request fails at the next frame. The game runs on it until a source over the
// web requests is installed, so everything that needs the time stays locked.
class OfflineTimeSource : public TimeSource {
  public:
    std::shared_ptr<TimeReply> Get(TimeEndpoint endpoint, const std::string& url) override;
    void Poll() override;

  private:
    std::vector<std::shared_ptr<TimeReply>> waiting_;
};

}  // namespace ps
