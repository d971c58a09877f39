/*
 * Keeps the date and time texts in step with the room's time script clock and asks that clock for
 * new readings. Start and Refresh launch the getTime coroutine, which waits frame by frame for the
 * reply, while Update rewrites the texts every frame. The static functions use the room's clock
 * directly, so they also work without a TimeManager.
 */
#include "timekeeping/time_manager.h"

#include "platform/core/log.h"
#include "timekeeping/network_time.h"

namespace ps {

void TimeManager::Awake() {
    eng::ClaimLongLived(this, world().Slot<TimeManager>());
}

void TimeManager::Start() {
    if (sharedInstance(world()) != this) return;
    eng::Debug::Log("TimeManager script is Ready.");
    StartGetTime();
}

void TimeManager::Update() {
    ShowClock();
}

void TimeManager::StartGetTime() {
    StartCoroutine(getTime());
}

eng::Routine TimeManager::getTime() {
    eng::Debug::Log("connecting to php");
    NetworkTime& room = NetworkTime::Of(world());
    std::shared_ptr<TimeReply> reply = room.timeScript.Refresh(room.source(), _url);
    if (reply) {
        int before = room.timeScript.readings();
        while (!reply->done)
            co_await eng::NextFrame{};
        // A finished reply may still be an error or unreadable text; the count rises only when one
        // was parsed as a time.
        if (room.timeScript.readings() > before) {
            eng::Debug::Log("got the php information");
            ShowClock();
            eng::Debug::Log("The date is : " + _currentDate);
            eng::Debug::Log("The time is : " + _currentTime);
            co_return;
        }
    }
    // Also reached at once when Refresh returned null because the back-off is still running.
    eng::Debug::Log("Error INTERNET ISSUE");
}

void TimeManager::ShowClock() {
    NetworkClock& clock = NetworkTime::Of(world()).timeScript;
    // Now() must come before lastReplyText(), which does not take in a finished reply itself.
    std::optional<UtcTime> now = clock.Now();
    _timeData = clock.lastReplyText();
    while (!_timeData.empty() && (_timeData.back() == '\n' || _timeData.back() == '\r'))
        _timeData.pop_back();
    _currentDate = now ? DateText(*now) : "";
    _currentTime = now ? TimeOfDayText(*now) : "";
}

std::optional<int> TimeManager::getCurrentDateNow() const {
    std::optional<UtcTime> now = Now(world());
    if (!now) return std::nullopt;
    return DayNumber(*now);
}

std::string TimeManager::getCurrentTimeNow() const {
    std::optional<UtcTime> now = Now(world());
    return now ? TimeOfDayText(*now) : "";
}

NetworkClock& TimeManager::Clock(const eng::World& world) {
    return NetworkTime::Of(world).timeScript;
}

std::optional<UtcTime> TimeManager::Now(const eng::World& world) {
    return Clock(world).Now();
}

void TimeManager::Refresh(const eng::World& world) {
    if (TimeManager* shared = sharedInstance(world)) {
        shared->StartGetTime();
        return;
    }
    NetworkTime& room = NetworkTime::Of(world);
    // The returned reply can be dropped, since the clock keeps the request and settles it on a
    // later call.
    room.timeScript.Refresh(room.source(), kDefaultUrl);
}

}  // namespace ps
