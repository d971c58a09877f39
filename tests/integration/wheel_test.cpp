// The lucky wheel of the game against a real pentashot-server on a free loopback port: the server draws
// every spin (fixed here through its random source) and grants a points spin once, whatever the taps, the
// ad, the network or the day's cap do.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "daily/daily_services.h"
#include "daily/server_wheel_draw_source.h"
#include "daily/wheel_controller.h"
#include "daily/wheel_outbox.h"
#include "daily/wheel_table.h"
#include "flow/scenes.h"
#include "game/game_engine.h"
#include "online/playfab_game_controller.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "progress/game_data.h"
#include "server/game/service.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "wheel_rules/table.h"

namespace ps {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kTwentyPoints = 1;  // pieces of content/Daily/LuckyWheel.json
constexpr int kTenCoins = 2;

// An ad the test ends.
struct HeldAd : RewardedAds {
    std::deque<Done> onScreen;
    int shown = 0;
    void Show(Done done) override {
        ++shown;
        onScreen.push_back(std::move(done));
    }
    void End(AdOutcome outcome) {
        Done done = std::move(onScreen.front());
        onScreen.pop_front();
        done(outcome);
    }
};

class WheelOnServer : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.dataDir = serverDir_.path().string();
        config_.wheelPointSpins = 5;
        StartServer();
        ::setenv("PENTASHOT_SERVER_URL", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
        StartGame();
    }
    // The game on the player's data folder: the online screen logs in, then the daily scene opens.
    void StartGame() {
        engine_.reset();
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = playerDir_.path();
        engine_ = BuildGameEngine(options);
        auto ad = std::make_unique<HeldAd>();
        ads_ = ad.get();
        DailyServices::Of(world()).ads = std::move(ad);

        world().LoadScene(kOnlineScene);
        ASSERT_TRUE(StepUntil([&] {
            auto* c = PlayfabGameController::Instance(world());
            return c != nullptr && (c->loggedIn() || c->loginFailed());
        }));
        ASSERT_TRUE(PlayfabGameController::Instance(world())->loggedIn());
        world().LoadScene(kDailyScene);
        ASSERT_TRUE(StepUntil([&] { return world().activeSceneIndex() == kDailyScene; }));
        engine_->StepFrames(3);
        wheel_ = world().FindObjectOfType<FortuneWheel::GameController>(true);
        ASSERT_NE(wheel_, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        server_.reset();
        ::unsetenv("PENTASHOT_SERVER_URL");
    }
    // On the port of the first start, so the game finds it again after a stop.
    void StartServer() {
        server_.reset();
        server_ = std::make_unique<servertest::InProcessServer>(config_, port_ > 0 ? port_ : 0);
        port_ = server_->port();
        server_->service().SetWheelRandom([this](int n) {
            std::lock_guard lock(drawMutex_);
            return draw_ % n;
        });
    }
    void StopServer() { server_.reset(); }
    void DrawNext(int value) {
        std::lock_guard lock(drawMutex_);
        draw_ = value;
    }
    eng::World& world() { return engine_->world(); }
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    // A spin to the end of its popup; the server's piece is checked.
    void Spin(int piece) {
        wheel_->TurnWheel();
        ASSERT_TRUE(StepUntil([&] { return wheel_->popupPending(); })) << "no popup";
        ASSERT_EQ(wheel_->rewardIndex, piece);
    }
    eng::ui::Button* ClaimButton() {
        eng::GameObject* o = world().Find("Canvas/WheelPanel/Popup/ClaimButton");
        EXPECT_NE(o, nullptr) << "the popup's claim control";
        return o ? o->GetComponent<eng::ui::Button>() : nullptr;
    }
    void TapClaim() {
        if (eng::ui::Button* claim = ClaimButton()) claim->onClick.Invoke();
    }
    bool Settled() { return WheelOutbox::Pending().empty(); }
    int ShownBalance() { return eng::PlayerPrefs::GetInt(WheelOutbox::kBalanceKey, -1); }
    // The account's points as the server books them, read through a session of the test's own.
    long long ServerPoints() {
        servertest::ApiClient api(port_);
        servertest::Response login =
            api.Post("/v1/login", {{"device", eng::PlayerPrefs::GetString("OnlineDeviceId")},
                                   {"secret", eng::PlayerPrefs::GetString("OnlineAccountSecret")}});
        EXPECT_EQ(login.status, 200) << login.body;
        return login.Json()["balances"].value("PT", -1LL);
    }
    WheelClaim ClaimAgain(const std::string& spinId) {
        WheelClaim answer{WheelClaim::Status::Failed, -1};
        bool done = false;
        ServerWheelDrawSource(world()).Claim(spinId, [&](WheelClaim c) {
            answer = c;
            done = true;
        });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return answer;
    }

    testsupport::TempDir serverDir_{"pentashot-server"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    server::ServerConfig config_;
    std::unique_ptr<servertest::InProcessServer> server_;
    int port_ = 0;
    std::mutex drawMutex_;
    int draw_ = kTwentyPoints;
    std::unique_ptr<eng::Engine> engine_;
    HeldAd* ads_ = nullptr;
    FortuneWheel::GameController* wheel_ = nullptr;
};

TEST_F(WheelOnServer, ADoubleTapAndTheAdPathEachCreditOnce) {
    Spin(kTwentyPoints);
    const std::string first = wheel_->spinId();
    ASSERT_FALSE(first.empty());
    eng::ui::Button* claim = ClaimButton();
    claim->onClick.Invoke();
    claim->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return Settled() && ShownBalance() == 20; }));
    EXPECT_EQ(ServerPoints(), 20);

    Spin(kTwentyPoints);
    const std::string second = wheel_->spinId();
    EXPECT_NE(second, first);
    wheel_->CallRewardedAd();
    wheel_->CallRewardedAd();
    EXPECT_EQ(ads_->shown, 1);
    engine_->StepFrames(30);
    EXPECT_EQ(ServerPoints(), 20) << "nothing before the ad's reward";
    ads_->End(AdOutcome::Rewarded);
    wheel_->ClaimReward();
    wheel_->DoubleReward();
    ASSERT_TRUE(StepUntil([&] { return Settled() && ShownBalance() == 40; }));
    engine_->StepFrames(30);
    EXPECT_EQ(ServerPoints(), 40);
    // A claim sent again is answered as the first time (the balance after its grant) and grants nothing.
    WheelClaim again = ClaimAgain(first);
    EXPECT_EQ(again.status, WheelClaim::Status::Granted);
    EXPECT_EQ(again.balance, 20);
    EXPECT_EQ(ServerPoints(), 40);
    ASSERT_TRUE(StepUntil([&] { return PlayfabGameController::Instance(world())->Totalsats == 40; }));
}

TEST_F(WheelOnServer, AClaimLostOnTheNetworkIsGrantedOnceWhenItGetsThrough) {
    Spin(kTwentyPoints);
    StopServer();
    TapClaim();
    // Sent, failed, sent again later: it waits meanwhile and the wheel goes on.
    engine_->StepFrames(60 * 8);
    ASSERT_EQ(WheelOutbox::Pending().size(), 1u);
    EXPECT_EQ(WheelOutbox::Pending()[0].spinId, wheel_->spinId());
    EXPECT_EQ(ShownBalance(), -1);
    StartServer();
    ASSERT_TRUE(StepUntil([&] { return Settled(); }, 30s));
    EXPECT_EQ(ShownBalance(), 20);
    engine_->StepFrames(60 * 70);  // every later retry time passes
    EXPECT_EQ(ServerPoints(), 20);
}

TEST_F(WheelOnServer, AClaimOnAnExpiredSessionWaitsForTheNextLogin) {
    Spin(kTwentyPoints);
    server_->service().clock().SetOffset(config_.sessionTtlSeconds + 60);
    TapClaim();
    engine_->StepFrames(60 * 4);
    ASSERT_EQ(WheelOutbox::Pending().size(), 1u) << "a 401 is no refusal of the spin";
    EXPECT_EQ(ServerPoints(), 0);
    // The next start logs in again and the wheel sends what waits.
    StartGame();
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    EXPECT_EQ(ShownBalance(), 20);
    EXPECT_EQ(ServerPoints(), 20);
}

TEST_F(WheelOnServer, PastTheCapNoPointsAreDrawnAndARefusedClaimCreditsNothing) {
    config_.wheelPointSpins = 2;
    StartServer();
    const int coins = GameData::gameInstance(world())->mainGameDB.coinCount;
    Spin(kTwentyPoints);
    TapClaim();
    ASSERT_TRUE(StepUntil([&] { return Settled() && ShownBalance() == 20; }));

    // The second points spin of the day is drawn, then the server comes back with a cap of one.
    Spin(kTwentyPoints);
    config_.wheelPointSpins = 1;
    StopServer();
    StartServer();
    TapClaim();
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    engine_->StepFrames(30);
    EXPECT_EQ(ShownBalance(), 20);
    EXPECT_EQ(ServerPoints(), 20);
    EXPECT_EQ(PlayfabGameController::Instance(world())->Totalsats, 20);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.coinCount, coins);

    // The same draw now lands on a coins piece, which pays locally only.
    Spin(kTenCoins);
    const std::string coinSpin = wheel_->spinId();
    TapClaim();
    engine_->StepFrames(10);
    EXPECT_EQ(GameData::gameInstance(world())->mainGameDB.coinCount, coins + 10);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(ClaimAgain(coinSpin).status, WheelClaim::Status::Refused);
    EXPECT_EQ(ServerPoints(), 20);
}

// The game shows the pieces the server draws from: the game's table as both read it is one table; and the
// server's pick over HTTP follows fixed draws on a table of thresholds 10/30/60/90, whose draws past 90
// repeat the previous piece.
TEST_F(WheelOnServer, TheServersDrawFollowsTheGamesRewardChances) {
    const wheel::Table& table = server_->service().wheelTable();
    const std::vector<PieceFeatures>& pieces = wheel_->PiecesOfWheel;
    ASSERT_EQ(pieces.size(), table.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].rewardCategory, table.pieces[i].category) << i;
        EXPECT_EQ(pieces[i].rewardAmount, table.pieces[i].amount) << i;
        EXPECT_EQ(pieces[i].rewardChance, table.pieces[i].chance) << i;
    }

    testsupport::TempDir dir("pentashot-wheel-table");
    const std::string text =
        R"({"FortuneWheel.GameController": {"controlResultReward": true, "PiecesOfWheel": [
        {"rewardCategory": "Gold", "rewardAmount": 50, "rewardChance": 10},
        {"rewardCategory": "Money", "rewardAmount": 20, "rewardChance": 30},
        {"rewardCategory": "Gold", "rewardAmount": 10, "rewardChance": 60},
        {"rewardCategory": "Money", "rewardAmount": 5, "rewardChance": 90},
        {"rewardCategory": "Life", "rewardAmount": 1}, {"rewardCategory": "Gold", "rewardAmount": 1},
        {"rewardCategory": "Gold", "rewardAmount": 2}, {"rewardCategory": "Gold", "rewardAmount": 3}]}})";
    config_.wheelTable = dir.Write("thresholds.json", text).string();
    config_.wheelPointSpins = 100;
    StartServer();
    struct Case {
        int draw, piece;
    };
    for (Case c : {Case{25, 1}, Case{95, 1}, Case{0, 0}, Case{10, 0}, Case{11, 1}, Case{99, 1}, Case{30, 1},
                   Case{31, 2}, Case{60, 2}, Case{61, 3}, Case{90, 3}, Case{91, 3}}) {
        DrawNext(c.draw);
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        Spin(c.piece);
        wheel_->ClaimReward();
        ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    }
}

}  // namespace
}  // namespace ps
