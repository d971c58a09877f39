/*
 * Owns the time source and drives both clocks from it once per frame. The clocks take their
 * seconds through Seconds(), so replacing the source also changes the time base they count on.
 */
#include "timekeeping/network_time.h"

#include <chrono>
#include <stdexcept>

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ps {

// The lambdas capture this before monotonic_ is initialized, which works because the clock
// constructor only stores them.
NetworkTime::NetworkTime()
    : timeScript(TimeEndpoint::TimeScript, &ParseTimeScriptReply, [this] { return Seconds(); }),
      publicTime(TimeEndpoint::PublicTime, &ParsePublicTimeReply, [this] { return Seconds(); }),
      source_(std::make_unique<OfflineTimeSource>()) {}

void NetworkTime::BeginFrame() {
    // Polling comes first so that a reply arriving this frame is taken in before KeepFresh judges
    // the reading's age.
    source_->Poll();
    timeScript.KeepFresh(*source_);
    publicTime.KeepFresh(*source_);
}

NetworkTime& NetworkTime::Of(const eng::World& world) {
    NetworkTime* room = world.GetSystem<NetworkTime>();
    if (room == nullptr) throw std::logic_error("this world has no NetworkTime room");
    return *room;
}

void NetworkTime::SetSource(std::unique_ptr<TimeSource> source) {
    source_ = source ? std::move(source) : std::make_unique<OfflineTimeSource>();
    std::function<double()> own = source_->Monotonic();
    monotonic_ = own ? std::move(own) : std::function<double()>(&RealMonotonic);
}

double NetworkTime::Monotonic() {
    return eng::Time::unscaledTime();
}

double NetworkTime::RealMonotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The reply is returned unfinished and fails at the next Poll, so a waiting caller goes through
// the same steps as with a real request.
std::shared_ptr<TimeReply> OfflineTimeSource::Get(TimeEndpoint, const std::string&) {
    auto reply = std::make_shared<TimeReply>();
    waiting_.push_back(reply);
    return reply;
}

void OfflineTimeSource::Poll() {
    for (auto& reply : waiting_) {
        reply->error = "no network time source";
        reply->done = true;
    }
    waiting_.clear();
}

}  // namespace ps
