// Re-arms the gift when the day source reports a later day, and marks the gift as taken when its button
// opens the gift panel.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/controls.h"

namespace ps {

class DailyChallenge : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> rewardPanel;
    eng::Ref<eng::ui::Button> dailyChallengeButton, dailyRewardButton;

    static constexpr auto fields =
        std::tuple{eng::Field{"rewardPanel", &DailyChallenge::rewardPanel},
                   eng::Field{"dailyChallengeButton", &DailyChallenge::dailyChallengeButton},
                   eng::Field{"dailyRewardButton", &DailyChallenge::dailyRewardButton}};

    void Start() override;
    void RewardButtonClicked();
    static constexpr auto operations =
        std::tuple{eng::Operation{"RewardButtonClicked", &DailyChallenge::RewardButtonClicked}};

  private:
    eng::Routine DeferredCheck(int today);
    void DayCheck(int today);
};

}  // namespace ps
