// The lucky wheel's server functions over HTTP: the server's own copy of the table, draws fixed by the
// test, a points spin granted once per spin id, the day's number of spins that can land on points.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "claim_support.h"
#include "server/game/service.h"
#include "server_harness.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {

// Pieces of the game's content/Daily/LuckyWheel.json, which the server reads by default.
constexpr int kFiftyCoins = 0;
// An index into the table's pieces, the same number the reply gives as `piece`. While points are
// open, a fixed draw of 1 lands here, so tests pass this constant straight to DrawNext.
constexpr int kTwentyPoints = 1;
// Also where a draw of 1 lands once the points pieces are closed: the open pieces then begin 0, 2,
// and 1 % 6 = 1 picks the second.
constexpr int kTenCoins = 2;

// Runs each test against a real server over HTTP, with one logged-in player. A test that needs
// other limits changes `config_` and calls Start() again: the database in `dir_` stays, so spins,
// points and the player's session must carry over the restart.
class WheelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = FreshConfig(dir_.path());
        config_.sessionTtlSeconds = 7 * 86400;  // one test moves the clock a day on
        Start();
        player_ = LoginNew(*api_, "wheel-phone");
    }
    // Stops the old client and server before the new one opens the same database. The draw hook
    // belongs to the service object, so it is installed anew each time, while `draws_` lives in
    // the fixture and keeps its values over a restart.
    void Start() {
        api_.reset();
        server_.reset();
        server_ = std::make_unique<InProcessServer>(config_);
        api_ = std::make_unique<ApiClient>(server_->port());
        // Each uniform draw of [0, n) takes the next value of `draws_` (wrapped into range), else 0.
        server_->service().SetWheelRandom([this](int n) {
            // The hook is called from the server's side while the test thread may be in DrawNext,
            // so both take this lock.
            std::lock_guard lock(drawsMutex_);
            if (draws_.empty()) return 0;
            const int v = draws_.front();
            if (draws_.size() > 1) draws_.pop_front();  // the last value repeats
            return v % n;
        });
    }
    // Replaces whatever was queued. After DrawNext({1}) each later draw yields 1 until the next
    // call, so one call serves several spins.
    void DrawNext(std::initializer_list<int> values) {
        std::lock_guard lock(drawsMutex_);
        draws_.assign(values);
    }
    // `key` is the idempotency key: the same key again asks for the same spin, a new key for a new
    // one.
    Response Draw(const Player& p, const std::string& key) {
        return api_->Post("/v1/functions/drawWheel", json::object(), p.session, key);
    }
    // A spin's id, checking that it landed on `piece`.
    std::string Spin(const Player& p, int piece) {
        // The counter gives a key not used by an earlier Spin in the test, restarts included; a
        // repeated key would return an old spin. The checks are EXPECT because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        Response r = Draw(p, "draw-" + std::to_string(++keys_));
        EXPECT_EQ(r.status, 200) << r.body;
        json j = r.Json();
        EXPECT_EQ(j.value("piece", -1), piece) << r.body;
        return j.value("spinId", "");
    }
    // Without `key`, the key is derived from the spin, so claiming twice repeats one request.
    // Passing a key makes it a separate request for the same spin.
    Response Claim(const Player& p, const std::string& spinId, const std::string& key = "") {
        return api_->Post("/v1/functions/claimWheel", {{"spinId", spinId}}, p.session,
                          key.empty() ? "claim-" + spinId : key);
    }
    // The balance comes as text in `data`; a reply without it reads as -1, which no expected
    // balance equals.
    long long Points(const Player& p) {
        return std::stoll(
            api_->Post("/v1/functions/getPoints", json::object(), p.session).Json().value("data", "-1"));
    }

    // Declared first and so destroyed last: the folder is removed after the server that keeps its
    // database there has stopped.
    testsupport::TempDir dir_{"pentashot-wheel"};
    server::ServerConfig config_;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<ApiClient> api_;
    Player player_;
    std::mutex drawsMutex_;
    std::deque<int> draws_;
    int keys_ = 0;
};

TEST_F(WheelTest, APointsSpinIsGrantedOnceHoweverItIsClaimed) {
    DrawNext({kTwentyPoints});
    Response drawn = Draw(player_, "d1");
    ASSERT_EQ(drawn.status, 200) << drawn.body;
    json d = drawn.Json();
    EXPECT_EQ(d["type"], "drawWheel");
    EXPECT_EQ(d["category"], "Money");
    EXPECT_EQ(d["amount"], 20);
    const std::string id = d["spinId"];
    EXPECT_EQ(d["data"], id);
    EXPECT_EQ(Draw(player_, "d1").body, drawn.body) << "a retried draw is the same spin";

    Response first = Claim(player_, id);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.Json()["data"], "20");
    EXPECT_EQ(first.Json()["balances"]["PT"], 20);
    EXPECT_EQ(Claim(player_, id).body, first.body) << "the same key answers byte for byte";
    // A new key cannot be answered from the first claim's stored reply, so here the spin's own
    // record has to prevent a second grant. The claim still succeeds and names the 20 points.
    Response other = Claim(player_, id, "another-key");
    EXPECT_EQ(other.status, 200);
    EXPECT_TRUE(other.Json()["success"]);
    EXPECT_EQ(other.Json()["data"], "20");

    // Claims of one spin at once, each with a key of its own, still grant it once.
    DrawNext({kTwentyPoints});
    const std::string second = Spin(player_, kTwentyPoints);
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own client, so the requests are not queued behind one shared
            // connection.
            ApiClient api(server_->port());
            Response r = api.Post("/v1/functions/claimWheel", {{"spinId", second}}, player_.session,
                                  "racer-" + std::to_string(i));
            if (r.status == 200 && r.Json().value("success", false)) ++granted;
        });
    for (auto& t : threads)
        t.join();
    // All six are told success, yet the balance rises by one spin: 20 from the first plus 20 from
    // this one is 40. Six grants would have made it 140.
    EXPECT_EQ(granted.load(), 6);
    EXPECT_EQ(Points(player_), 40);
}

TEST_F(WheelTest, ClaimsOfNoPointsAreRefused) {
    Player other = LoginNew(*api_, "someone-else");
    DrawNext({kTwentyPoints});
    const std::string mine = Spin(player_, kTwentyPoints);
    DrawNext({kFiftyCoins});
    const std::string coins = Spin(player_, kFiftyCoins);

    struct Case {
        const char* what;
        const Player* by;
        json args;
        int status;
        const char* error;
    };
    // A spin of another account gets the same answer as an id that does not exist, so the reply
    // does not reveal which ids are real.
    const Case cases[] = {
        {"another account's spin", &other, {{"spinId", mine}}, 404, "unknown_spin"},
        {"a made-up spin id",
         &player_,
         {{"spinId", "0123456789abcdef0123456789abcdef"}},
         404,
         "unknown_spin"},
        {"a coins spin", &player_, {{"spinId", coins}}, 409, "no_points"},
        {"no spin id", &player_, json::object(), 400, "bad_request"},
        {"a spin id that is not text", &player_, {{"spinId", 7}}, 400, "bad_request"},
    };
    int key = 0;
    for (const Case& c : cases) {
        // A key for each case, so that no refusal is a replay of an earlier one. The defaults in
        // the checks below are chosen to fail when a field is absent.
        Response r =
            api_->Post("/v1/functions/claimWheel", c.args, c.by->session, "k" + std::to_string(++key));
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_FALSE(r.Json().value("success", true)) << c.what;
        EXPECT_EQ(r.Json().value("error", ""), c.error) << c.what;
    }
    EXPECT_EQ(Points(other), 0);
    EXPECT_EQ(Points(player_), 0);
    // The owner's claim still stands after the others were refused.
    EXPECT_EQ(Claim(player_, mine).status, 200);
    EXPECT_EQ(Points(player_), 20);
    // An empty session on a client that has no token of its own sends no login, hence 401.
    EXPECT_EQ(api_->Post("/v1/functions/drawWheel", json::object(), "", "x").status, 401);
}

TEST_F(WheelTest, PastTheDaysPointsSpinsTheDrawNeverLandsOnPoints) {
    config_.wheelPointSpins = 2;
    Start();
    // Coins spins do not count.
    DrawNext({kFiftyCoins});
    Spin(player_, kFiftyCoins);
    DrawNext({kTwentyPoints});
    // The cap is 2 and the coins spin took nothing from it, so the replies count down 1, then 0.
    Response one = Draw(player_, "a");
    EXPECT_EQ(one.Json()["pointSpinsLeft"], 1);
    Response two = Draw(player_, "b");
    EXPECT_EQ(two.Json()["piece"], kTwentyPoints);
    EXPECT_EQ(two.Json()["pointSpinsLeft"], 0);
    // The same draws now pick among the six pieces without points: the second of them is piece 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Spin(player_, kTenCoins).empty(), false);
    // Both points spins pay, drawn before the cap was reached.
    EXPECT_EQ(Claim(player_, one.Json()["spinId"]).status, 200);
    EXPECT_EQ(Claim(player_, two.Json()["spinId"]).status, 200);
    EXPECT_EQ(Points(player_), 40);

    // The next UTC day on the server's clock opens the points pieces again.
    server_->service().clock().SetOffset(86400);
    // The draw is still 1, now among all pieces again, so it lands on piece 1 and not on piece 2.
    Spin(player_, kTwentyPoints);
}

// The cap is checked at the claim as well as at the draw, against the configuration then in force.
// Both spins were drawn under the default cap; after it drops to 1 the first claim uses it up, and
// the second is refused with the unchanged balance in its reply.
TEST_F(WheelTest, ALoweredCapRefusesAClaimAndCreditsNothing) {
    DrawNext({kTwentyPoints});
    const std::string a = Spin(player_, kTwentyPoints);
    const std::string b = Spin(player_, kTwentyPoints);
    config_.wheelPointSpins = 1;
    Start();  // the same database
    EXPECT_EQ(Claim(player_, a).status, 200);
    Response refused = Claim(player_, b);
    EXPECT_EQ(refused.status, 403) << refused.body;
    EXPECT_EQ(refused.Json()["error"], "daily_cap");
    EXPECT_EQ(refused.Json()["balances"]["PT"], 20);
    EXPECT_EQ(Points(player_), 20);
}

TEST_F(WheelTest, WheelPointsLeaveTheLevelGrantsDailyCapAlone) {
    config_.dailyGrantCap = 1;
    Start();
    DrawNext({kTwentyPoints});
    ASSERT_EQ(Claim(player_, Spin(player_, kTwentyPoints)).status, 200);
    Response level = ClaimNewWin(*api_, player_, "claim-1");
    EXPECT_EQ(level.status, 202) << level.body;
    EXPECT_EQ(VerifyAsClaimed(*OpenDatabaseOf(config_), config_.dailyGrantCap), 1);
    EXPECT_EQ(Points(player_), 21);
}

// The server does not start on a table it cannot use, and says where the fault is (the table's other
// faults: tests/wheel_rules/table_test.cpp).
TEST(WheelTableFile, TheServerDoesNotStartOnABadTable) {
    std::string list;
    for (int i = 0; i < 8; ++i)
        list += (i ? "," : "") + std::string(i == 3 ? R"({"rewardAmount":"20"})" : R"({"rewardAmount":5})");
    const std::string table = R"({"FortuneWheel.GameController":{"PiecesOfWheel":[)" + list + "]}}";
    testsupport::TempDir dir("pentashot-wheel-table");
    const std::string bad = dir.Write("bad.json", table).string();
    const std::string command = ServerExecutable().string() + " --port 0 --access-log off --data-dir " +
                                dir.path().string() + " --wheel-table " + bad + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find(bad + ": /FortuneWheel.GameController/PiecesOfWheel/3/rewardAmount"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace servertest
