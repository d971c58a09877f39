// The daily scene with the services the game ships until the network clock, the ads service and the
// server client are in: the device's UTC clock, ads that never fill, and a wheel server that never answers.
#include <gtest/gtest.h>

#include <chrono>

#include "daily/daily_services.h"
#include "daily/time_reply.h"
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

TEST(DailyDefaultServices, TheSceneRunsOnTheDeviceClockAndPaysNoPointsWithoutTheServer) {
    testsupport::TempDir dir("pentashot-daily-default");
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dir.path();
    auto engine = BuildGameEngine(options);
    engine->world().LoadScene(test::kDailyScene);
    engine->StepFrames(3);
    // Today in UTC, or yesterday when midnight fell between the check and this line.
    const int day = eng::PlayerPrefs::GetInt("DailyDate", 0);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_TRUE(day == ParseTimeReply(FormatTimeReply(now))->dayNumber ||
                day == ParseTimeReply(FormatTimeReply(now - 60))->dayNumber)
        << day;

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
