// Two games in one process, each with the online objects: every world keeps its own client, intro flag,
// leaderboard panel and record writer, so neither sees, removes or silences the other's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "online/fire_base_database_controller.h"
#include "online/leaderboard_manager.h"
#include "online/playfab_game_controller.h"
#include "online/register.h"
#include "platform/app/engine.h"
#include "platform/ui/register.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

// Builds one headless game: a host object carrying the leaderboard, the record writer and the
// client, plus an intro panel, stepped for two frames before a test looks at it. The raw pointers
// refer to objects that belong to the engine, so they dangle once `engine` is reset. The test
// keeps two such games alive at once, compares each world's static lookups with that game's own
// pointers, then ends one and asks the other again.
struct OnlineGame {
    std::unique_ptr<eng::Engine> engine;
    PlayfabGameController* client = nullptr;
    LeaderboardManager* board = nullptr;
    FireBaseDatabaseController* record = nullptr;
    eng::GameObject* intro = nullptr;

    eng::World& world() const { return engine->world(); }

    // No server is configured: the client stays offline, so only the slots are at stake.
    explicit OnlineGame(const std::filesystem::path& dataDir) {
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.headless = true, .dataDir = dataDir},
                                               [](eng::ComponentRegistry& r) {
                                                   eng::RegisterUiComponents(r);
                                                   RegisterOnlineComponents(r);
                                               });
        eng::World& w = world();
        eng::GameObject* host = w.CreateObject("Online");
        // Inactive while it is being filled, so the client becomes active only after its
        // EarnSatPanel is set.
        host->SetActive(false);
        intro = w.CreateObject("EarnSat");
        // Hidden at first, so finding it active later proves that the run showed it.
        intro->SetActive(false);
        board = host->AddComponent<LeaderboardManager>();
        record = host->AddComponent<FireBaseDatabaseController>();
        client = host->AddComponent<PlayfabGameController>();
        client->EarnSatPanel = intro;
        host->SetActive(true);
        engine->StepFrames(2);
    }
};

TEST(OnlineWorldsTest, EachWorldKeepsItsOwnClientIntroLeaderboardAndRecordWriter) {
    ::unsetenv("PENTASHOT_SERVER_URL");
    testsupport::TempDir dirA{"pentashot-world-a"}, dirB{"pentashot-world-b"};
    OnlineGame a(dirA.path());
    OnlineGame b(dirB.path());

    // Both games are alive here, so a lookup shared by the whole process would give the same
    // pointer twice and fail for one of them.
    for (const OnlineGame* game : {&a, &b}) {
        EXPECT_EQ(PlayfabGameController::Instance(game->world()), game->client);
        EXPECT_EQ(LeaderboardManager::instance(game->world()), game->board);
        EXPECT_EQ(FireBaseDatabaseController::instance(game->world()), game->record);
        EXPECT_NE(game->world().Find("Online"), nullptr) << "no world's client removes itself for another's";
        EXPECT_TRUE(game->intro->activeSelf()) << "each world's run shows the intro once";
        EXPECT_TRUE(game->client->offline());
    }

    // From here b's raw pointers dangle, so only a is examined.
    b.engine.reset();
    EXPECT_EQ(PlayfabGameController::Instance(a.world()), a.client) << "a world that ends leaves the other's";
    EXPECT_EQ(LeaderboardManager::instance(a.world()), a.board);
}

}  // namespace
}  // namespace ps
