// A level's points as the game earns them from a real pentashot-server: every level start (Replay and Next
// included) plays under its own ticket, each finished run is claimed, a verifier replays the records
// (here in the test, with the verifier's own replay), and the client shows the verified balance; a win
// played while the server was away is claimed at the next login.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bot/autoplayer.h"
#include "flow/scenes.h"
#include "game/game_app.h"
#include "game_with_servers.h"
#include "online/online_claims.h"
#include "online/online_outbox.h"
#include "online/playfab_game_controller.h"
#include "online/run_tickets.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "proof/run_record.h"
#include "server/common/base64.h"
#include "server/common/clock.h"
#include "server/game/proof/claim_queue.h"
#include "verify/replay.h"

namespace ps {
namespace {

class ClaimsFlowTest : public GameWithServers {
  protected:
    PlayfabGameController* Client() { return PlayfabGameController::Instance(world()); }
    // The game starts on the menu and logs in; the stock of tickets is filled.
    void StartLoggedIn() {
        world().LoadScene(kMenuScene);
        ASSERT_TRUE(StepUntil(
            [&] { return Client() != nullptr && (Client()->loggedIn() || Client()->loginFailed()); }));
        ASSERT_TRUE(Client()->loggedIn());
        Settle();
        Client()->claims().SetSteps(0.2, 1);  // the verdicts are asked for often, to keep the test short
        ASSERT_EQ(RunTicketStock::Tickets(0).size(), std::size_t(RunTicketStock::kWanted));
    }
    // The game again on the same player store, as after a quit.
    void RestartGame() {
        engine_->store().Commit();
        engine_.reset();
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = playerDir_.path();
        engine_ = BuildGameEngine(options);
    }
    // The bot plays the level on screen to its end; true when it won.
    bool PlayToTheEnd() {
        auto* player = world().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player->Drive(*engine_);
        eng::Ref<Autoplayer> ref = player;
        // Frames, not seconds: a level takes a few thousand, however slow the build.
        for (int frame = 0; frame < 20000 && !(ref && ref->finished()); ++frame)
            engine_->Step();
        if (!ref || !ref->finished()) return false;
        bool won = ref->result()->won;
        if (!won) ADD_FAILURE() << ref->result()->Json();
        return StepUntil(
                   [&] { return world().Find("Canvas/NextLevelPanel")->activeInHierarchy() || !won; }) &&
               won;
    }
    std::string ClaimLineShown() {
        eng::GameObject* o = world().Find("Canvas/NextLevelPanel/ClaimText");
        return o ? o->GetComponent<eng::ui::Text>()->text : "<no claim line>";
    }
    // The verifier: every pending claim replayed from its record, headless, and judged.
    int Verify() {
        auto db = server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
        server::ServerClock clock(0);
        server::proof::ClaimQueue queue(*db, clock, 30000);
        ReplaySetup setup = ReplaySetup::Of();
        auto replay = [&](const server::proof::PendingClaim& claim) {
            server::proof::Replayed out;
            std::optional<std::string> bytes = server::Base64Decode(claim.record);
            if (!bytes) return server::proof::Replayed{false, "bad_record"};
            try {
                RunRecord record = DecodeRunRecord(*bytes);
                ReplayVerdict verdict =
                    ReplayRun(record, setup, {.issued = RunTicket{claim.runId, claim.seed}});
                if (!verdict.verified) return server::proof::Replayed{false, verdict.reason};
                return server::proof::Replayed{true, "", verdict.won, verdict.wavesCleared, verdict.coins};
            } catch (const RecordError& e) {
                return server::proof::Replayed{false, e.what()};
            }
        };
        return queue.RunOnce(replay, {50, 1}, 50);
    }
    std::set<std::string> ClaimedRuns() {
        auto db = server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
        std::set<std::string> runs;
        for (const auto& row : db->Query("SELECT run_id FROM claims"))
            runs.insert(row.Text(0));
        return runs;
    }
};

TEST_F(ClaimsFlowTest, AWonLevelItsReplayAndTheNextLevelEachClaimTheirOwnRunAndAreVerified) {
    StartLoggedIn();
    ASSERT_TRUE(GameApp::OpenLevelIn(world(), 1));
    ASSERT_TRUE(InScene(kLevelScene));
    std::vector<std::string> runs;
    for (const char* exit : {"Canvas/NextLevelPanel/ReplayButton", "Canvas/NextLevelPanel/NextButton", ""}) {
        ASSERT_TRUE(PlayToTheEnd()) << "run " << runs.size() + 1;
        runs.push_back(Client()->currentRunId());
        ASSERT_FALSE(runs.back().empty());
        ASSERT_TRUE(StepUntil([&] { return ClaimLineShown() == "Verifying your win..."; }))
            << ClaimLineShown();
        if (!*exit) break;
        Press(exit);
        // The next level start takes a ticket of its own.
        ASSERT_TRUE(StepUntil([&] { return Client()->currentRunId() != runs.back(); })) << exit;
    }
    EXPECT_EQ(std::set<std::string>(runs.begin(), runs.end()).size(), 3u)
        << "Replay and Next: runs of their own";
    EXPECT_EQ(ClaimedRuns(), std::set<std::string>(runs.begin(), runs.end()));
    EXPECT_EQ(OnlineOutbox::Size(), 0u);

    EXPECT_EQ(Verify(), 3);
    ASSERT_TRUE(StepUntil([&] { return Client()->Totalsats == 3; }, std::chrono::seconds(40)))
        << Client()->Totalsats;
    ASSERT_TRUE(StepUntil([&] { return ClaimLineShown() == "Verified: +1 point, balance 3 sats"; }))
        << ClaimLineShown();
}

TEST_F(ClaimsFlowTest, AWinPlayedWhileTheServerWasAwayIsClaimedAtTheNextLogin) {
    StartLoggedIn();
    const int port = server_->port();
    server_.reset();
    RestartGame();
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(
        StepUntil([&] { return Client() != nullptr && Client()->loginFailed(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(GameApp::OpenLevelIn(world(), 1));
    ASSERT_TRUE(InScene(kLevelScene));
    ASSERT_TRUE(PlayToTheEnd());
    const std::string run = Client()->currentRunId();
    EXPECT_FALSE(run.empty()) << "a ticket of the stock";
    EXPECT_EQ(ClaimLineShown(), "Your win is claimed when you are online");
    EXPECT_EQ(OnlineOutbox::Size(), 1u);

    server_ = std::make_unique<servertest::InProcessServer>(config_, port);
    RestartGame();
    world().LoadScene(kMenuScene);
    ASSERT_TRUE(StepUntil([&] { return Client() != nullptr && Client()->loggedIn(); }));
    Client()->claims().SetSteps(0.2, 1);
    Settle();
    EXPECT_EQ(OnlineOutbox::Size(), 0u);
    EXPECT_EQ(ClaimedRuns(), std::set<std::string>{run});
    EXPECT_EQ(Verify(), 1);
    ASSERT_TRUE(StepUntil([&] { return Client()->Totalsats == 1; }, std::chrono::seconds(40)))
        << Client()->Totalsats;
}

TEST_F(ClaimsFlowTest, AGameThatQuitsCleanlyEndsItsSessionOnTheServer) {
    testsupport::TempDir player("pentashot-player");
    eng::EngineOptions options;
    options.headless = true;
    options.dataDir = player.path();
    options.startScene = kMenuScene;
    GameApp app(options);
    eng::World& gameWorld = app.engine().world();
    app.engine().SetQuitCheck([&] {
        PlayfabGameController* online = PlayfabGameController::Instance(gameWorld);
        return online != nullptr && (online->loggedIn() || online->loginFailed());
    });
    auto sessions = [&] {
        auto db = server::OpenSqlite((serverDir_.path() / "pentashot-server.sqlite3").string());
        return db->Query("SELECT COUNT(*) FROM sessions").at(0).Int(0);
    };
    EXPECT_EQ(app.Run(), 0);
    ASSERT_TRUE(PlayfabGameController::Instance(gameWorld)->client() != nullptr);
    EXPECT_EQ(PlayfabGameController::Instance(gameWorld)->session(), nullptr);
    EXPECT_EQ(sessions(), 0) << "the quit logged the session out";
}

}  // namespace
}  // namespace ps
