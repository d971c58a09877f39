// The daily features' rewarded ads, shown by the game's ads component over the ads service. The ads
// component pays nothing for the daily gift itself: the outcome goes back to the caller, which deals the
// second pick (or doubles the wheel's prize) on a rewarded outcome only, so nothing is paid twice.
#pragma once

#include "daily/rewarded_ads.h"

namespace eng {
class World;
}

namespace ps {

class HomeScreenRewardedAds : public RewardedAds {
  public:
    explicit HomeScreenRewardedAds(const eng::World& world) : world_(world) {}
    void Show(Done done) override;

  private:
    const eng::World& world_;
};

}  // namespace ps
