#include "game/home_screen_rewarded_ads.h"

#include <utility>

#include "flow/ads/home_screen.h"

namespace ps {

void HomeScreenRewardedAds::Show(Done done) {
    HomeScreen* ads = HomeScreen::instance(world_);
    if (ads == nullptr) {
        done(AdOutcome::NoFill);
        return;
    }
    // A no-fill, a failed display and an early close all end unpaid; the daily features treat them alike.
    ads->ShowRewardedAdFor(RewardIntent::DailyGift, [done = std::move(done)](bool paid) {
        done(paid ? AdOutcome::Rewarded : AdOutcome::ClosedEarly);
    });
}

}  // namespace ps
