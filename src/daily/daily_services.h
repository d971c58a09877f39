// The daily features' services (day source, rewarded ads, the wheel's draw source) and the flags the gift
// panel shares with the ads and the relic timer. One per engine, as the play state is.
#pragma once

#include <functional>
#include <memory>

#include "daily/day_source.h"
#include "daily/rewarded_ads.h"
#include "daily/wheel_draw_source.h"
#include "platform/core/system.h"

namespace eng {
class World;
}

namespace ps {

struct DailyServices : eng::EngineSystem {
    std::unique_ptr<DaySource> days = std::make_unique<DeviceUtcDaySource>();
    std::unique_ptr<RewardedAds> ads = std::make_unique<NoRewardedAds>();
    std::unique_ptr<WheelDrawSource> wheel = std::make_unique<OfflineWheelDrawSource>();

    // How the daily challenge button opens its level: the menu's level opener once the game sets it,
    // else the daily room's own (LevelData filled, the level scene loaded).
    std::function<void(eng::World&, int)> openLevel;
    void OpenLevel(eng::World& world, int level) const;

    bool doneCollectingReward = false;  // a gift pick has been confirmed with the claim control
    bool isRewardedVideos = false;      // the ad being shown pays a second gift pick
    bool isNewDay = false;              // a new day was found in this run; the relic timer clears it
    // Tells the relic timer of a new day (its flag lives with the network clocks); set by the game.
    std::function<void()> newDayFound;

    static DailyServices& Of(const eng::World& world);
    void BeginFrame() override { days->Poll(); }
};

}  // namespace ps
