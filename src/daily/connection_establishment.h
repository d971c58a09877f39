// The daily gift and the day check of the menu: asks the day source for today, re-arms the gift and
// advances the daily challenge on a new day, binds the challenge button, and runs the gift panel (closed
// boxes each hiding a prize; one pick per deal; a second deal after a completed rewarded ad).
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "daily/time_reply.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"

namespace ps {

class ConnectionEstablishment : public eng::Behaviour {
  public:
    eng::Ref<eng::GameObject> rewardPanel, heartPanel, parentGO, blackPanel, secondGiftButton, claimButton,
        claim_BackButton, claimPanel;
    eng::Ref<eng::ui::Button> dailyRewardButton, dailyChallengeButton;
    eng::Sprite openedBoxImage;
    eng::Ref<eng::GameObject> rewardImageGO;  // badge template; its third child shows the prize
    std::vector<eng::Ref<eng::GameObject>> rewardButtons;
    std::vector<eng::Sprite> rewardIcons;  // by prize number
    std::vector<eng::Ref<eng::GameObject>> goToEnable;

    std::string _timeData, _currentTime, _currentDate;
    eng::Ref<eng::GameObject> previousRewardIconGO, previousButtonGO;
    eng::Sprite previousSprite;
    bool secondGiftUsed = false;

    static constexpr auto fields =
        std::tuple{eng::Field{"rewardPanel", &ConnectionEstablishment::rewardPanel},
                   eng::Field{"heartPanel", &ConnectionEstablishment::heartPanel},
                   eng::Field{"parentGO", &ConnectionEstablishment::parentGO},
                   eng::Field{"blackPanel", &ConnectionEstablishment::blackPanel},
                   eng::Field{"secondGiftButton", &ConnectionEstablishment::secondGiftButton},
                   eng::Field{"claimButton", &ConnectionEstablishment::claimButton},
                   eng::Field{"claim_BackButton", &ConnectionEstablishment::claim_BackButton},
                   eng::Field{"claimPanel", &ConnectionEstablishment::claimPanel},
                   eng::Field{"dailyRewardButton", &ConnectionEstablishment::dailyRewardButton},
                   eng::Field{"dailyChallengeButton", &ConnectionEstablishment::dailyChallengeButton},
                   eng::Field{"openedBoxImage", &ConnectionEstablishment::openedBoxImage},
                   eng::Field{"rewardImageGO", &ConnectionEstablishment::rewardImageGO},
                   eng::Field{"rewardButtons", &ConnectionEstablishment::rewardButtons},
                   eng::Field{"rewardIcons", &ConnectionEstablishment::rewardIcons},
                   eng::Field{"goToEnable", &ConnectionEstablishment::goToEnable}};

    void Start() override;

    void RewardButtonClicked();
    void RandomReward();
    void RemoveRandomReward();
    void ClaimTheReward();
    void SecondGiftClicked();
    void ResetReward();
    void DisableRewardPanel();
    void RewardBackButton();
    int GetCurrentDateNow() const;

    static constexpr auto operations =
        std::tuple{eng::Operation{"RewardButtonClicked", &ConnectionEstablishment::RewardButtonClicked},
                   eng::Operation{"RandomReward", &ConnectionEstablishment::RandomReward},
                   eng::Operation{"RemoveRandomReward", &ConnectionEstablishment::RemoveRandomReward},
                   eng::Operation{"ClaimTheReward", &ConnectionEstablishment::ClaimTheReward},
                   eng::Operation{"SecondGiftClicked", &ConnectionEstablishment::SecondGiftClicked},
                   eng::Operation{"ResetReward", &ConnectionEstablishment::ResetReward},
                   eng::Operation{"DisableRewardPanel", &ConnectionEstablishment::DisableRewardPanel},
                   eng::Operation{"RewardBackButton", &ConnectionEstablishment::RewardBackButton}};

    // The prize each box of the current deal hides (-1 before the first deal).
    const std::vector<int>& dealtPrizes() const { return dealt_; }

  private:
    void OnReply(const std::optional<std::string>& reply);
    void GetDate();
    void BindChallengeButton();
    void CollectReward(std::size_t box, int prize);

    std::vector<int> dealt_;
    eng::NotCopied<bool> challengeBound_;  // the challenge button has its opener
    bool picked_ = false;                  // this deal has paid its one prize
    bool firstPickPaid_ = false;           // this opening of the panel paid today's gift
    bool giftArmed_ = false;               // the day check found today's gift not yet taken
    bool adShowing_ = false;               // a second-gift ad is on screen
};

}  // namespace ps
