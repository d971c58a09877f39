// A rewarded advertisement as the daily features see it: shown, then one outcome. The ads service
// answers it once it is in; until then no ad ever fills.
#pragma once

#include <functional>

namespace ps {

enum class AdOutcome {
    Rewarded,     // the ad ran to its reward event
    ClosedEarly,  // dismissed before the reward
    NoFill,       // nothing to show
};

class RewardedAds {
  public:
    using Done = std::function<void(AdOutcome)>;
    virtual ~RewardedAds() = default;
    // Shows one rewarded ad; `done` runs once, on the main thread, when the ad has ended or failed.
    virtual void Show(Done done) = 0;
};

class NoRewardedAds : public RewardedAds {
  public:
    void Show(Done done) override { done(AdOutcome::NoFill); }
};

}  // namespace ps
