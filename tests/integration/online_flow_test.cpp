// The online client as the game reaches it: the menu's header leads to the online screen (name, points,
// leaderboard) and back, and a won level's panel credits its point through the client to a real
// pentashot-server started here on a free port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "flow/level_end_panel.h"
#include "flow/scenes.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "online/leaderboard_manager.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using namespace std::chrono_literals;

class OnlineFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.dataDir = serverDir_.path().string();
        server_ = std::make_unique<servertest::InProcessServer>(config_);
        PlayfabGameController::Instance = nullptr;
        LeaderboardManager::instance = nullptr;
        ::setenv("PENTASHOT_SERVER_URL", ("http://127.0.0.1:" + std::to_string(server_->port())).c_str(), 1);
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = playerDir_.path();
        engine_ = BuildGameEngine(options);
    }
    void TearDown() override {
        engine_.reset();
        server_.reset();
        ::unsetenv("PENTASHOT_SERVER_URL");
    }
    eng::World& world() { return engine_->world(); }
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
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

    testsupport::TempDir serverDir_{"pentashot-server"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    server::ServerConfig config_;
    std::unique_ptr<servertest::InProcessServer> server_;
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(OnlineFlowTest, TheHeaderLeadsToTheOnlineScreenAndAWonLevelEarnsAPointThere) {
    world().Instantiate("Services/Services", {}, {});
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(InScene(kMenuScene));
    Press("Canvas/Header/OnlineButton");
    ASSERT_TRUE(InScene(kOnlineScene));
    ASSERT_TRUE(StepUntil([] {
        auto* c = PlayfabGameController::Instance.get();
        return c != nullptr && (c->loggedIn() || c->loginFailed());
    }));
    PlayfabGameController& online = *PlayfabGameController::Instance;
    ASSERT_TRUE(online.loggedIn());
    Press("Canvas/LeaderboardButton");
    Press("Canvas/BackButton");
    ASSERT_TRUE(InScene(kMenuScene)) << "the online screen's back control";

    // A level run: the server issues its run id on entry, and the won panel claims the point.
    ASSERT_TRUE(GameApp::OpenLevelIn(world(), 1));
    ASSERT_TRUE(InScene(kLevelScene));
    ASSERT_TRUE(StepUntil([&] { return !online.currentRunId().empty(); }));
    auto panels = world().FindObjectsOfType<LevelEndPanel>(true);
    ASSERT_EQ(panels.size(), 1u) << "the won panel";
    panels[0]->gameObject()->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return online.Totalsats == 1; })) << online.Totalsats;
    EXPECT_TRUE(online.currentRunId().empty()) << "one claim per run";
}

}  // namespace
}  // namespace ps
