/*
 * Runs one refill of the hearts from a start time stored under kHeartTimeKey. Update clears that
 * time while hearts are full, writes it once they drop below the maximum, and otherwise compares
 * it with the network clock to show the time left or fill the hearts. Start holds back the
 * countdown text for connectingWaitTime seconds.
 */
#include "meta/heart_reset.h"

#include "meta/timed_start.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "timekeeping/time_manager.h"

namespace ps {

void HeartReset::Start() {
    waitTime = connectingWaitTime;
    Invoke("StartingTime", connectingWaitTime);
}

std::optional<long long> HeartReset::Remaining() const {
    std::optional<UtcTime> now = TimeManager::Now(world());
    if (!now) return std::nullopt;
    std::optional<UtcTime> start = TimedStart::Read(kHeartTimeKey, *now);
    if (!start) return std::nullopt;
    // With the default 30 minutes and a start 600 seconds ago this is 1800 - 600 = 1200. It falls
    // to 0 or below once the refill is over.
    return refillSeconds() - (*now - *start).count();
}

void HeartReset::Update() {
    MainGameData* record = StoredProgress(world());
    if (record == nullptr) return;
    if (waitTime > 0) {
        SetReset("");
        waitTime -= eng::Time::deltaTime();
    }
    int& hearts = record->heartCount;
    if (hearts >= kHeartMaximum) {
        SetReset(hearts == kHeartMaximum ? "Ready!!!" : "");
        // Full (or over full from the store): nothing to refill, and a later loss starts afresh.
        if (TimedStart::Running(kHeartTimeKey)) TimedStart::Clear(kHeartTimeKey);
    } else if (!TimedStart::Running(kHeartTimeKey)) {
        // Without a known time no start is written, and the next frame tries again; the refill
        // counts from the first time the clock gives.
        TimeManager::Refresh(world());
        if (std::optional<UtcTime> now = TimeManager::Now(world())) {
            lastCheckedStringTime = TimeOfDayText(*now);
            TimedStart::Write(kHeartTimeKey, *now);
            timer = float(SecondsOfDay(*now));
        }
    }
    if (heartText) heartText->text = std::to_string(hearts);
    if (hearts >= kHeartMaximum || !TimedStart::Running(kHeartTimeKey)) return;
    std::optional<long long> left = Remaining();
    if (!left) return;
    if (auto now = TimeManager::Now(world())) timer = float(SecondsOfDay(*now));
    // The whole count returns at once, from 1 or from 4 alike. Clearing the start lets the next
    // loss begin a full period.
    if (*left <= 0) {
        TimedStart::Clear(kHeartTimeKey);
        hearts = kHeartMaximum;
        SaveProgress(world());
        SetReset("Ready!!!");
        return;
    }
    // Until the wait is over the text stays blank, though the refill itself is already being
    // checked.
    if (waitTime <= 0) SetReset(HoursMinutesSecondsText(*left));
}

void HeartReset::StartingTime() {
    const MainGameData* record = StoredProgress(world());
    if (record == nullptr || !TimedStart::Running(kHeartTimeKey) || record->heartCount >= kHeartMaximum)
        return;
    lastCheckedStringTime = eng::PlayerPrefs::GetString(kHeartTimeKey);
    TimeManager::Refresh(world());
    if (auto now = TimeManager::Now(world())) timer = float(SecondsOfDay(*now));
}

void HeartReset::SetReset(const std::string& text) {
    if (resetText) resetText->text = text;
}

}  // namespace ps
