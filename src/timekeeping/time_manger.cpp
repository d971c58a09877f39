/*
 * Keeps the clock's texts in step with the network time held by the world's NetworkTime. A refresh
 * runs as a coroutine across frames, while the texts are rebuilt on every update from the reading
 * at hand, so a request still under way holds nothing up. Both paths end in Rebuild, which sets
 * the instant and its texts together.
 */
#include "timekeeping/time_manger.h"

#include "platform/core/log.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"

namespace ps {

UtcTime TimeManger::MinimumTime() {
    using namespace std::chrono;
    return UtcTime{sys_days{year{1} / January / 1}};
}

std::string TimeManger::TimeManagerUrl() {
    return TimeManager::kDefaultUrl;
}

void TimeManger::Awake() {
    eng::Ref<TimeManger>& shared = world().Slot<TimeManger>();
    if (!shared) shared = this;
}

void TimeManger::Start() {
    eng::Debug::Log("TimeManager script is Ready.");
    StartGetMyTime();
}

void TimeManger::Update() {
    Rebuild();
}

void TimeManger::StartGetMyTime() {
    StartCoroutine(getMyTime());
}

eng::Routine TimeManger::getMyTime() {
    NetworkTime& room = NetworkTime::Of(world());
    std::shared_ptr<TimeReply> reply = room.publicTime.Refresh(room.source(), serverTimeEndpoint);
    int before = room.publicTime.readings();
    if (reply)
        while (!reply->done)
            co_await eng::NextFrame{};
    if (room.publicTime.readings() == before)
        eng::Debug::LogError("Failed to synchronize time with the server");
    Rebuild();
}

std::string TimeManger::getCurrentTimeNow() {
    StartGetMyTime();
    Rebuild();
    return _currentTime;
}

void TimeManger::Rebuild() {
    // Without a reading serverTime keeps its last value, so the texts below still have something
    // to show.
    if (std::optional<UtcTime> now = NetworkTime::Of(world()).publicTime.Now()) serverTime = *now;
    _timeData = FixedDateTimeText(serverTime);
    // "03/15/2024 14:05:09" splits at its one space into "03/15/2024" and "14:05:09".
    _currentDate = _timeData.substr(0, _timeData.find(' '));
    _currentTime = _timeData.substr(_timeData.find(' ') + 1);
}

}  // namespace ps
