// The daily scene on the services an engine is built with before any server is given: the network clock
// with no source (no day at all: the device's clock is never asked), ads that never fill, and a wheel
// server that never answers.
#include <gtest/gtest.h>

#include "daily/daily_services.h"
#include "daily/wheel_controller.h"
#include "daily/wheel_outbox.h"
#include "daily_fixture.h"
#include "game/game_engine.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

TEST(DailyDefaultServices, WithoutANetworkClockNoDayIsBookedAndNoPointsArePaid) {
    testsupport::TempDir dir("pentashot-daily-default");
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dir.path();
    auto engine = BuildGameEngine(options);
    engine->world().LoadScene(test::kDailyScene);
    engine->StepFrames(3);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("DailyDate", 0), 0);

    auto* wheel = engine->world().FindObjectOfType<FortuneWheel::GameController>();
    ASSERT_NE(wheel, nullptr);
    for (int spin = 0; spin < 12; ++spin) {
        wheel->TurnWheel();
        engine->StepFrames(60 * 6);
        EXPECT_NE(wheel->PiecesOfWheel[std::size_t(wheel->rewardIndex)].rewardCategory, RewardEnum::Money);
        wheel->CallRewardedAd();  // no fill: the popup stays
        wheel->ClaimReward();
    }
    EXPECT_TRUE(WheelOutbox::Pending().empty());
    EXPECT_EQ(eng::PlayerPrefs::GetInt(WheelOutbox::kBalanceKey, 0), 0);
}

}  // namespace
}  // namespace ps
