/*
 * Asks the day source for the time, sets the two daily buttons from the reply, and counts down to
 * the end of the day on both texts. Start and OnEnable lead to Request, whose answer lands in
 * OnReply; a valid one sets timer and canStartTiming, and Update does nothing until the latter is
 * true. Once the count runs out, Update calls Request again, and the next valid reply sets the
 * timer anew.
 */
#include "daily/activate_daily_reward.h"

#include <cmath>
#include <cstdio>

#include "daily/daily_services.h"
#include "daily/time_reply.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps {

std::string ActivateDailyReward::Countdown(float secondsLeft) {
    // Cuts off the fraction and the odd seconds: 5430.9 becomes 5430, which is 1 hour and 30 whole
    // minutes, shown as 1 : 30.
    const int left = secondsLeft > 0 ? int(secondsLeft) : 0;
    const int h = left / 3600;
    const int m = (left - h * 3600) / 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d : %02d", h, m);
    return buffer;
}

void ActivateDailyReward::Start() {
    started_ = true;
    OnEnable();
}

void ActivateDailyReward::OnEnable() {
    // The first showing waits for Start: the progress record is loaded by then.
    if (!started_) return;
    if (const MainGameData* record = StoredProgress(world());
        record != nullptr && record->isRewardCollected == 1)
        if (auto* animator = GetComponent<eng::Animator>()) animator->SetTrigger("OnClick");
    Request();
}

void ActivateDailyReward::Request() {
    if (awaiting_) return;
    // Raised before the call because the source may answer at once; raised after it, the flag
    // would stay set and block later requests.
    awaiting_ = true;
    eng::Debug::Log("connecting to php");
    eng::Ref<ActivateDailyReward> self = this;
    DailyServices::Of(world()).days->Request([self](std::optional<std::string> reply) {
        if (self) self->OnReply(reply);
    });
}

void ActivateDailyReward::OnReply(const std::optional<std::string>& reply) {
    awaiting_ = false;
    std::optional<DayReply> parsed = reply ? ParseTimeReply(*reply) : std::nullopt;
    if (!parsed) {
        eng::Debug::Log(reply ? "Error malformed time reply" : "Error INTERNET ISSUE");
        if (dailyRewardButton) dailyRewardButton->interactable = false;
        if (dailyChallengeButton) dailyChallengeButton->interactable = false;
        // Stops Update, and with it the repeated asking, until a later request brings a valid
        // reply.
        canStartTiming = false;
        return;
    }
    eng::Debug::Log("got the php information");
    if (OnLevelArea(world())) {
        const MainGameData* record = StoredProgress(world());
        // A missing record counts as not taken.
        const bool taken = record != nullptr && record->isRewardCollected != 0;
        if (dailyRewardButton) {
            if (taken)
                dailyRewardButton->interactable = false;
            else
                dailyRewardButton->gameObject()->SetActive(true);
        }
        if (dailyChallengeButton) dailyChallengeButton->gameObject()->SetActive(true);
    }
    _timeData = *reply;
    _currentTime = parsed->time;
    eng::Debug::LogError(_currentTime);
    timer = float(parsed->secondsOfDay);
    canStartTiming = true;
}

void ActivateDailyReward::Update() {
    if (!canStartTiming) return;
    const float total = float(hours * 3600 + minutes * 60 + seconds);
    // With the default 23, 59 and 59 the total is 86399, so a timer of 82800 leaves 3599, shown as
    // 0 : 59.
    const float left = total - timer;
    timer += eng::Time::deltaTime();
    const std::string text = Countdown(left);
    if (dailyReward_timerText) dailyReward_timerText->text = text;
    if (dailyChallenge_timerText) dailyChallenge_timerText->text = text;
    // Past the server's midnight: hold at zero until the new day's reply resets the timer, asking again
    // every few seconds while the reply is still the old day's.
    if (left <= 0) {
        sinceAsked_ += eng::Time::unscaledDeltaTime();
        // The first frame at zero asks at once; after that kAskAgainSeconds must pass between
        // requests.
        if (sinceAsked_ >= kAskAgainSeconds || !askedAtMidnight_) {
            askedAtMidnight_ = true;
            sinceAsked_ = 0;
            Request();
        }
    } else {
        askedAtMidnight_ = false;
    }
}

}  // namespace ps
