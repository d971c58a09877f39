/*
 * Starts a coroutine on each enable that requests the time, waits for the reply and switches
 * between the two panels.
 */
#include "meta/internet_checking.h"

#include "meta/relic_creator.h"
#include "platform/core/log.h"
#include "timekeeping/network_time.h"

namespace ps {

void InternetChecking::OnEnable() {
    StartCoroutine(Check());
}

eng::Routine InternetChecking::Check() {
    eng::Debug::Log("connecting to php");
    NetworkTime& room = NetworkTime::Of(world());
    // Taken before the request, because success is judged by the count having grown: 4 before and
    // 5 after means online, 4 and 4 means offline.
    int before = room.timeScript.readings();
    // A null reply skips the wait and goes straight to the comparison.
    std::shared_ptr<TimeReply> reply = room.timeScript.Refresh(room.source(), _url);
    if (reply)
        while (!reply->done)
            co_await eng::NextFrame{};
    bool online = room.timeScript.readings() > before;
    eng::Debug::Log(online ? "got the php information" : "Error INTERNET ISSUE");
    Show(online);
}

void InternetChecking::Show(bool online) {
    if (internetPanel) internetPanel->SetActive(!online);
    if (containerPanel) containerPanel->SetActive(online);
}

void InternetChecking::OnDisable() {
    if (RelicCreator* creator = relic.get()) creator->DisableRelicGO();
}

}  // namespace ps
