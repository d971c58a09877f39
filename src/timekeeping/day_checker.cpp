/*
 * Runs a countdown to an end time kept in PlayerPrefs. Start and SetTime both launch Synchronize,
 * which refreshes the shared clock, reloads the stored end and turns StartNow on if the stored
 * flag is 1. From then on Update runs CheckDay, until DayOver clears both flags.
 */
#include "timekeeping/day_checker.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "timekeeping/network_time.h"

namespace ps {

using eng::PlayerPrefs;

void DayChecker::Start() {
    StartCoroutine(Synchronize(true));
}

eng::Routine DayChecker::Synchronize(bool showMessage) {
    NetworkTime& room = NetworkTime::Of(world());
    // Counted before the refresh, so an unchanged count afterwards shows that no new reading came
    // in.
    int before = room.publicTime.readings();
    std::shared_ptr<TimeReply> reply = room.publicTime.Refresh(room.source(), serverTimeEndpoint);
    if (reply)
        while (!reply->done)
            co_await eng::NextFrame{};
    if (room.publicTime.readings() == before)
        eng::Debug::LogError("Failed to synchronize time with the server");
    // Must come before StartNow is set: CheckDay takes a missing end for a lock that has yet to
    // begin and would store a new one.
    LoadTarget();
    if (PlayerPrefs::GetInt(kTimeStartNowKey, 0) == 1)
        StartNow = true;
    else if (showMessage)
        Show(kOnceADay);
}

void DayChecker::LoadTarget() {
    if (PlayerPrefs::HasKey(kTargetDateKey))
        targetDate = ParseFixedDateTime(PlayerPrefs::GetString(kTargetDateKey));
}

void DayChecker::SetTime() {
    std::optional<UtcTime> now = NetworkTime::Of(world()).publicTime.Now();
    // Offline the lock still starts; its end is set by the first reading (see CheckDay).
    targetDate.reset();
    if (now) targetDate = *now + std::chrono::seconds(std::lround(dayDurationInSeconds));
    PlayerPrefs::SetString(kTargetDateKey, targetDate ? FixedDateTimeText(*targetDate) : "");
    PlayerPrefs::SetInt(kTimeStartNowKey, 1);
    PlayerPrefs::Save();
    // StartNow is not set here; the coroutine sets it from the flag just stored, once the refresh
    // is over.
    StartCoroutine(Synchronize(false));
}

void DayChecker::Update() {
    if (StartNow) CheckDay();
}

void DayChecker::CheckDay() {
    std::optional<UtcTime> now = NetworkTime::Of(world()).publicTime.Now();
    if (!now) return;
    // First reading for a lock set offline: the full duration runs from now, and the end is stored
    // so a later run picks it up.
    if (!targetDate) {
        targetDate = *now + std::chrono::seconds(std::lround(dayDurationInSeconds));
        PlayerPrefs::SetString(kTargetDateKey, FixedDateTimeText(*targetDate));
    }
    // Once a second, not every frame.
    if (*now != *lastLogged_)
        eng::Debug::Log(FixedDateTimeText(*now) + " / " + FixedDateTimeText(*targetDate));
    *lastLogged_ = *now;
    if (*now >= *targetDate) {
        DayOver();
        return;
    }
    // Whole seconds left, split into clock fields: 3725 gives 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, shown as 01:02:05.
    long long left = (*targetDate - *now).count();
    char text[48];
    std::snprintf(text, sizeof text, "Next day in: %02lld:%02lld:%02lld", left / 3600 % 24, left / 60 % 60,
                  left % 60);
    Show(text);
}

// Once: the lock is over, the store says so, and the screen is back to its idle message.
void DayChecker::DayOver() {
    eng::Debug::Log("The day is over!");
    PlayerPrefs::SetInt(kTimeStartNowKey, 0);
    StartNow = false;
    Show(kOnceADay);
}

void DayChecker::ClearRemainingTimeText() {
    Show("");
}

void DayChecker::Show(const std::string& text) {
    if (remainingTimeText) remainingTimeText->text = text;
}

}  // namespace ps
