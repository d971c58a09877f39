// A headless engine built as the game builds it, with a real pentashot-server and the payout provider's
// stand-in on free loopback ports; the game finds both through the variables the start command sets.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "game/game_engine.h"
#include "online/fire_base_database_controller.h"
#include "online/leaderboard_manager.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/net/http_room.h"
#include "platform/ui/controls.h"
#include "server_harness.h"
#include "support/settle_requests.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace ps {

class GameWithServers : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.dataDir = serverDir_.path().string();
        payout_ = std::make_unique<servertest::InProcessPayout>(payoutDir_.path());
        config_.payoutUrl = payout_->url();
        server_ = std::make_unique<servertest::InProcessServer>(config_);
        ::setenv("PENTASHOT_SERVER_URL", ServerUrl().c_str(), 1);
        ::setenv("PENTASHOT_PAYOUT_URL", payout_->url().c_str(), 1);
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = playerDir_.path();
        AdjustEngine(options);
        engine_ = BuildGameEngine(options);
    }
    void TearDown() override {
        engine_.reset();
        server_.reset();
        payout_.reset();
        ::unsetenv("PENTASHOT_SERVER_URL");
        ::unsetenv("PENTASHOT_PAYOUT_URL");
    }

    // A fixture's own engine options, before the engine is built.
    virtual void AdjustEngine(eng::EngineOptions&) {}

    std::string ServerUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
    eng::World& world() { return engine_->world(); }
    bool StepUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    bool InScene(int index) {
        return StepUntil([&] { return world().activeSceneIndex() == index; });
    }
    void Press(const std::string& path) {
        eng::GameObject* o = world().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* button = o->GetComponent<eng::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
    }
    // Steps until the web requests and their follow-ups are in.
    void Settle() { testsupport::SettleRequests(*engine_); }

    testsupport::TempDir serverDir_{"pentashot-server"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    testsupport::TempDir payoutDir_{"pentashot-payout"};
    server::ServerConfig config_;
    std::unique_ptr<servertest::InProcessPayout> payout_;
    std::unique_ptr<servertest::InProcessServer> server_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace ps
