#include "game/network_day_source.h"

#include <utility>

#include "daily/time_reply.h"
#include "timekeeping/network_time.h"

namespace ps {

NetworkDaySource::NetworkDaySource(NetworkTime& clocks, std::string url)
    : clocks_(clocks), url_(std::move(url)) {}

void NetworkDaySource::Request(Done done) {
    std::shared_ptr<TimeReply> reply = clocks_.timeScript.Refresh(clocks_.source(), url_);
    // In the back-off after a failure nothing is sent: the clock as it stands answers.
    if (!reply) {
        Answer(done);
        return;
    }
    waiting_.push_back({std::move(reply), std::move(done)});
}

void NetworkDaySource::Poll() {
    std::vector<Waiting> ready;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->reply->done) {
            ready.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may ask again; it joins the list, not this pass.
    for (const Waiting& w : ready)
        Answer(w.done);
}

void NetworkDaySource::Answer(const Done& done) const {
    auto now = clocks_.timeScript.Now();
    if (!now) {
        done(std::nullopt);
        return;
    }
    done(FormatTimeReply(now->time_since_epoch().count()));
}

}  // namespace ps
