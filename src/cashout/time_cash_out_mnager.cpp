/*
 * Locks a withdrawal button for a set wait and shows the time left, measured on network time. A
 * change in the controller's limitReached makes Update write a standby mark to the store;
 * CheckTime then waits for a time reply, and updateTime turns the mark into a stored start and
 * day. ConfigureCountdown derives end_ from the start, and Update counts down to it. At zero a new
 * check runs, and its result decides whether the button opens. On a later visit Start resumes from
 * the stored values.
 */
#include "cashout/time_cash_out_mnager.h"

#include <algorithm>
#include <cstdio>

#include "online/playfab_game_controller.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "timekeeping/network_time.h"

namespace ps {

using eng::PlayerPrefs;

namespace {
constexpr double kTimeRetrySeconds = 1;
}

void TimeCashOutMnager::Awake() {
    world().Slot<TimeCashOutMnager>() = this;
}

void TimeCashOutMnager::OnDestroy() {
    // Cleared only if it still points here, so a copy that has registered itself since keeps its
    // place.
    if (instance(world()) == this) world().Slot<TimeCashOutMnager>() = nullptr;
}

void TimeCashOutMnager::Start() {
    if (PlayfabGameController* c = PlayfabGameController::Instance(world()))
        seenLimitReached_ = c->limitReached;
    if (PlayerPrefs::GetString(DataName).empty()) {
        eng::Debug::Log("==> Enableing button");
        enableButton();
        return;
    }
    disableButton();
    StartCoroutine(CheckTime());
}

void TimeCashOutMnager::SetOpen(bool open) {
    // The client also switches the control (off while a withdrawal is in flight); it is told of the lock
    // so a late reply cannot switch a locked control back on.
    PlayfabGameController* client = PlayfabGameController::Instance(world());
    if (client) client->SetWithdrawLocked(!open);
    if (timerButton) timerButton->interactable = open && !(client && client->withdrawing());
}

void TimeCashOutMnager::enableButton() {
    SetOpen(true);
    if (timeLabel) timeLabel->text = kOpenText;
    if (_progress) _progress->fillAmount = 0;
}

void TimeCashOutMnager::disableButton() {
    SetOpen(false);
    if (timeLabel) timeLabel->text = kLockedText;
}

void TimeCashOutMnager::rewardClicked() {
    eng::Debug::Log("==> Claim Button Clicked");
    // The mark is saved before the time is asked for: if the game closes before the reply, Start
    // finds a non-empty value and stays locked, and the wait begins at the next successful
    // reading.
    PlayerPrefs::SetString(DataName, kStandby);
    PlayerPrefs::Save();
    StartCoroutine(CheckTime());
}

void TimeCashOutMnager::validateTime() {
    eng::Debug::Log("==> Validating time to make sure no speed hack!");
    StartCoroutine(CheckTime());
}

eng::Routine TimeCashOutMnager::CheckTime() {
    checking_ = true;
    disableButton();
    if (timeLabel) timeLabel->text = "Checking the time";
    eng::Debug::Log("==> Checking for new time");
    NetworkTime& room = NetworkTime::Of(world());
    std::shared_ptr<TimeReply> reply = room.publicTime.Refresh(room.source(), serverTimeEndpoint);
    if (reply)
        while (!reply->done)
            co_await eng::NextFrame{};
    updateTime();
    eng::Debug::Log("==> Time check complete!");
    checking_ = false;
}

long long TimeCashOutMnager::WaitSeconds() const {
    return static_cast<long long>(hours) * 3600 + minutes * 60 + seconds;
}

void TimeCashOutMnager::updateTime() {
    std::optional<UtcTime> now = NetworkTime::Of(world()).publicTime.Now();
    if (!now) {
        // No network time yet: the lock holds rather than trusting the device.
        if (!waitingForTime_) eng::Debug::LogWarning("No network time: the withdrawal stays locked");
        waitingForTime_ = true;
        retryAt_ = NetworkTime::Monotonic() + kTimeRetrySeconds;
        disableButton();
        return;
    }
    waitingForTime_ = false;
    if (PlayerPrefs::GetString(DataName) == kStandby) {
        PlayerPrefs::SetString(DataName, TimeOfDayText(*now));
        PlayerPrefs::SetInt(DataName_2, DayNumber(*now));
        PlayerPrefs::Save();
        eng::Debug::Log("Day had passed - configuring now");
        ConfigureCountdown(*now);
        return;
    }
    // The day is compared first because the stored start is only a time of day: ConfigureCountdown
    // places it on today's date, which is right only while the stored day is today.
    int stored = PlayerPrefs::GetInt(DataName_2, 0), today = DayNumber(*now);
    if (stored < today) {
        eng::Debug::Log("Day has passed");
        // Keeps Update from counting towards an earlier end_ and writing over the open label.
        _timerIsReady = false;
        enableButton();
    } else if (stored > today) {
        eng::Debug::Log("error with date");
        disableButton();
    } else {
        eng::Debug::Log("Same Day - configuring now");
        ConfigureCountdown(*now);
    }
}

void TimeCashOutMnager::ConfigureCountdown(UtcTime now) {
    std::optional<int> start = ParseTimeOfDay(PlayerPrefs::GetString(DataName));
    long long wait = std::max(1LL, WaitSeconds());
    if (!start) {
        disableButton();
        return;
    }
    // Midnight UTC of today plus the start. Started at 10:00 with a 12 hour wait, the lock ends at
    // 22:00; at 15:00 remaining is 25200 and _value is 25200 / 43200, about 0.58.
    UtcTime began = std::chrono::floor<std::chrono::days>(now) + std::chrono::seconds(*start);
    UtcTime end = began + std::chrono::seconds(wait);
    // The server opens the control again at its day reset; the lock never outlasts it.
    if (PlayfabGameController* c = PlayfabGameController::Instance(world()); c && c->withdrawResetsAt > 0)
        end = std::min(end, UtcTime{std::chrono::seconds(c->withdrawResetsAt)});
    end_ = end;
    long long remaining = (end - now).count();
    timer = static_cast<double>(remaining) * 1000.0;
    _value = static_cast<float>(std::max(0LL, remaining)) / static_cast<float>(wait);
    if (_progress) _progress->fillAmount = _value;
    eng::Debug::Log("remainingTime: " + GetRemainingTime(timer));
    if (remaining <= 0) {
        _timerComplete = true;
        _timerIsReady = false;
        enableButton();
    } else {
        _timerComplete = false;
        disableButton();
        _timerIsReady = true;
    }
}

void TimeCashOutMnager::Update() {
    if (PlayfabGameController* c = PlayfabGameController::Instance(world())) {
        // Still -1 if Start found no controller: the first value seen is adopted without starting
        // a lock.
        if (seenLimitReached_ < 0) seenLimitReached_ = c->limitReached;
        if (c->limitReached != seenLimitReached_) {
            seenLimitReached_ = c->limitReached;
            rewardClicked();
        }
    }
    if (waitingForTime_ && !checking_ && NetworkTime::Monotonic() >= retryAt_) StartCoroutine(CheckTime());
    if (!_timerIsReady || _timerComplete || checking_ || PlayerPrefs::GetString(DataName).empty() || !end_)
        return;
    std::optional<UtcTime> now = NetworkTime::Of(world()).publicTime.Now();
    if (!now) return;
    // Counted on the network clock, so a faster game clock cannot shorten it.
    long long remaining = (*end_ - *now).count();
    timer = static_cast<double>(remaining) * 1000.0;
    _value = static_cast<float>(std::max(0LL, remaining)) / static_cast<float>(std::max(1LL, WaitSeconds()));
    if (_progress) _progress->fillAmount = _value;
    if (timeLabel) timeLabel->text = "Come back in " + GetRemainingTime(timer) + " to more Withdrawal";
    if (_value <= 0) {
        // Set before the check so that the following frames stop at the guard above and one expiry
        // starts one check. If that check finds time left, ConfigureCountdown clears the flag and
        // the countdown goes on.
        _timerComplete = true;
        validateTime();
    }
}

// Drops fractions of a second and shows a negative wait as zero. From one day up the fields shift
// to days, hours and minutes: 25200000 ms gives "07:00:00", 93784000 ms gives "01:02:03" with its
// 4 seconds left out.
std::string TimeCashOutMnager::GetRemainingTime(double ms) {
    long long total = std::max(0LL, static_cast<long long>(ms / 1000.0));
    long long days = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
    char text[32];
    if (days == 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", days, h, m);
    Timeformat = text;
    return Timeformat;
}

}  // namespace ps
