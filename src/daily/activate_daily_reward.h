// Gates the gift and challenge buttons on the day source and counts down, in hours and minutes, to the
// end of the server's day. At midnight the countdown rests at 0 : 00 and asks for the new day.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

class ActivateDailyReward : public eng::Behaviour {
  public:
    eng::Ref<eng::ui::Button> dailyRewardButton, dailyChallengeButton;
    eng::Ref<eng::ui::Text> dailyReward_timerText, dailyChallenge_timerText;
    int hours = 23, minutes = 59, seconds = 59;

    float timer = 0;  // seconds since the server's midnight
    std::string _timeData, _currentTime;
    bool canStartTiming = false;

    static constexpr auto fields =
        std::tuple{eng::Field{"dailyRewardButton", &ActivateDailyReward::dailyRewardButton},
                   eng::Field{"dailyChallengeButton", &ActivateDailyReward::dailyChallengeButton},
                   eng::Field{"dailyReward_timerText", &ActivateDailyReward::dailyReward_timerText},
                   eng::Field{"dailyChallenge_timerText", &ActivateDailyReward::dailyChallenge_timerText},
                   eng::Field{"hours", &ActivateDailyReward::hours},
                   eng::Field{"minutes", &ActivateDailyReward::minutes},
                   eng::Field{"seconds", &ActivateDailyReward::seconds}};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override { canStartTiming = false; }
    void Update() override;

    // "h : mm" for the seconds left, never below 0 : 00.
    static std::string Countdown(float secondsLeft);

  private:
    void Request();
    void OnReply(const std::optional<std::string>& reply);
    static constexpr float kAskAgainSeconds = 5;
    bool started_ = false;
    bool awaiting_ = false;
    bool askedAtMidnight_ = false;
    float sinceAsked_ = 0;
};

}  // namespace ps
