// The game on the server's clock: a headless engine built as the game builds it, reading the time routes
// of a pentashot-server started here on a free port whose clock runs years away from this machine's.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "daily/daily_level.h"
#include "daily/daily_services.h"
#include "daily/time_reply.h"
#include "game/game_app.h"
#include "game/game_engine.h"
#include "game/server_time.h"
#include "platform/app/engine.h"
#include "platform/store/key_value_store.h"
#include "server_harness.h"
#include "support/step_until.h"
#include "support/temp_dir.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"
#include "timekeeping/time_text.h"

namespace ps {
namespace {

using namespace std::chrono_literals;

// Checks that clocks, daily day and heart refill take their time from the server, by running that
// server 94,651,200 seconds ahead: 1,095 whole days plus 43,200 seconds. The whole days set the
// date apart and the half day sets the time of day apart, so a value read from this machine fails
// either kind of check. The fixture starts the server and a headless engine, and most tests then
// point the engine at the server's routes before anything asks for the time. The last engine test
// instead builds the whole game with the server's address in its environment.
constexpr long long kServerAhead = 3LL * 365 * 86400 + 12 * 3600;  // years and half a day: never today here
constexpr int kDailyScene = 8;

long long DeviceSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class ServerTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The configuration is filled in before the server is built from it, and the engine gets a
        // data folder of its own, apart from the server's.
        config_.dataDir = serverDir_.path().string();
        config_.clockOffsetSeconds = kServerAhead;
        server_ = std::make_unique<servertest::InProcessServer>(config_);
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = playerDir_.path();
        engine_ = BuildGameEngine(options);
    }
    void TearDown() override {
        // The engine goes before the server it talks to. Resetting an empty pointer does nothing,
        // so a test may drop either one early.
        engine_.reset();
        server_.reset();
    }
    std::string ServerUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
    // Gives back whether the condition was met within the limit, and leaves it to the caller to
    // assert on that.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        return testsupport::StepEngineUntil(*engine_, done, limit);
    }
    // The daily room's day, as its components ask for it.
    std::optional<std::optional<std::string>> AskDay() {
        // The outer optional tells whether a reply came at all, the inner one whether that reply
        // held a day. An empty inner value is thus an answer of "no day", not a timeout.
        std::optional<std::optional<std::string>> answer;
        DailyServices::Of(engine_->world()).days->Request([&](std::optional<std::string> r) { answer = r; });
        StepUntil([&] { return answer.has_value(); });
        return answer;
    }

    // Members are destroyed in reverse order, so both folders outlive the server and the engine
    // declared below them.
    testsupport::TempDir serverDir_{"pentashot-server"};
    testsupport::TempDir playerDir_{"pentashot-player"};
    server::ServerConfig config_;
    std::unique_ptr<servertest::InProcessServer> server_;
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(ServerTimeTest, TheClocksAndTheDailyDayRunOnTheServersTime) {
    UseServerTime(*engine_, ServerTimeAddresses(ServerUrl()));
    eng::World& world = engine_->world();
    // Pointing the engine at the server fetches nothing by itself; the time is there only after a
    // refresh has been answered.
    EXPECT_FALSE(TimeManager::HasTime(world));
    TimeManager::Refresh(world);
    ASSERT_TRUE(StepUntil([&] { return TimeManager::HasTime(world); }));
    // Worked out after the wait, so the five seconds of tolerance need to cover just the reply's
    // age and rounding to whole seconds.
    const long long expected = DeviceSeconds() + kServerAhead;
    EXPECT_NEAR(double(TimeManager::Now(world)->time_since_epoch().count()), double(expected), 5.0);

    // The public clock (the cash-out lock) reads the server's other route.
    NetworkTime& clocks = NetworkTime::Of(world);
    // The .invalid domain is reserved and never resolves, so a time can arrive only if the clock's
    // source ignores this address and uses the server's route.
    clocks.publicTime.Refresh(clocks.source(), "https://unused.invalid/");
    ASSERT_TRUE(StepUntil([&] { return clocks.publicTime.HasTime(); }));
    EXPECT_NEAR(double(clocks.publicTime.Now()->time_since_epoch().count()), double(expected), 5.0);

    auto day = AskDay();
    ASSERT_TRUE(day.has_value());
    ASSERT_TRUE(day->has_value());
    auto parsed = ParseTimeReply(**day);
    ASSERT_TRUE(parsed.has_value()) << **day;
    // One day of slack allows for the server's midnight falling between the reply and this line.
    EXPECT_NEAR(double(parsed->dayNumber), double(ParseTimeReply(FormatTimeReply(expected))->dayNumber), 1.0);
    EXPECT_NE(parsed->dayNumber, ParseTimeReply(FormatTimeReply(DeviceSeconds()))->dayNumber);
}

TEST_F(ServerTimeTest, TheDailySceneBooksTheServersDay) {
    UseServerTime(*engine_, ServerTimeAddresses(ServerUrl()));
    engine_->world().LoadScene(kDailyScene);
    // Zero is the default for a missing key, so any other value means that the scene has booked a
    // day.
    ASSERT_TRUE(StepUntil([] { return eng::PlayerPrefs::GetInt(std::string(kDailyDateKey), 0) != 0; }));
    const int booked = eng::PlayerPrefs::GetInt(std::string(kDailyDateKey), 0);
    const int serverDay = ParseTimeReply(FormatTimeReply(DeviceSeconds() + kServerAhead))->dayNumber;
    const int serverDayBefore =
        ParseTimeReply(FormatTimeReply(DeviceSeconds() + kServerAhead - 60))->dayNumber;
    // The day is worked out again after the booking, and midnight may lie between. Booked at
    // 23:59:59 and checked at 00:00:01, the booking matches the day of a minute earlier, 23:59:01.
    EXPECT_TRUE(booked == serverDay || booked == serverDayBefore) << booked;
}

TEST_F(ServerTimeTest, TheMenusHeartRefillStartsOnTheServersTimeOfDay) {
    UseServerTime(*engine_, ServerTimeAddresses(ServerUrl()));
    eng::World& world = engine_->world();
    eng::PlayerPrefs::SetInt("FirstSave2", 1);  // a player past the first run, out of hearts
    eng::PlayerPrefs::SetInt("heartCount", 0);
    world.LoadScene(1);
    // The key reads as empty until the menu has written the start of a refill.
    ASSERT_TRUE(StepUntil([] { return !eng::PlayerPrefs::GetString("HeartTime", "").empty(); }));
    auto started = ParseTimeOfDay(eng::PlayerPrefs::GetString("HeartTime", ""));
    ASSERT_TRUE(started.has_value());
    const long long serverOfDay = (DeviceSeconds() + kServerAhead) % 86400;
    // Adding a day before the remainder keeps the gap positive across midnight: a start at 86398
    // checked at 2 gives -86396 + 86400 = 4. A start taken from this machine's clock would give
    // about 43200.
    long long gap = (serverOfDay - *started + 86400) % 86400;
    EXPECT_LE(gap, 5) << "the refill started at " << eng::PlayerPrefs::GetString("HeartTime", "")
                      << ", twelve hours from this machine's time of day";
}

TEST_F(ServerTimeTest, WithoutTheServerThereIsNoTimeAndNoDay) {
    // A port bound and never listened on refuses every connection, and stays this test's: a stopped
    // server's port could be taken by another test's server running beside this one.
    int closed = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(closed, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Reads back the port the system picked, which the address does not hold after bind alone.
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    server_.reset();
    UseServerTime(*engine_, ServerTimeAddresses(url));
    eng::World& world = engine_->world();
    auto day = AskDay();
    // The request must still be answered when the connection is refused, with an empty day rather
    // than with silence.
    ASSERT_TRUE(day.has_value());
    EXPECT_FALSE(day->has_value());
    EXPECT_FALSE(TimeManager::HasTime(world));
    // The daily scene books nothing on a day it could not read.
    world.LoadScene(kDailyScene);
    // The condition is never met, so the engine steps for the full 300 ms and the scene has time
    // to book a day if it were going to.
    StepUntil([] { return false; }, 300ms);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(kDailyDateKey), 0), 0);
    // Held open until the last check, because closing the socket gives the port back to the
    // system.
    close(closed);
}

TEST_F(ServerTimeTest, TheGameGivenTheStartCommandsServerReadsItsClock) {
    // The fixture's engine is dropped first, since the game built below opens the same player
    // folder.
    engine_.reset();
    ::setenv("PENTASHOT_SERVER_URL", ServerUrl().c_str(), 1);
    eng::EngineOptions options;
    options.headless = true;
    options.dataDir = playerDir_.path();
    // The environment variable is set just around this construction, so the game has to take the
    // address here.
    GameApp app(options);
    ::unsetenv("PENTASHOT_SERVER_URL");
    eng::World& world = app.engine().world();
    TimeManager::Refresh(world);
    // The fixture's own wait steps the engine dropped above, so this loop steps the game's engine
    // with a deadline of its own.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!TimeManager::HasTime(world) && std::chrono::steady_clock::now() < end) {
        app.engine().Step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(TimeManager::HasTime(world));
    EXPECT_NEAR(double(TimeManager::Now(world)->time_since_epoch().count()),
                double(DeviceSeconds() + kServerAhead), 5.0);
}

TEST(ServerTimeAddresses, TheServerUrlGivesBothRoutes) {
    // The trailing slash is deliberate input: the routes must come out with a single slash after
    // the port.
    TimeAddresses a = ServerTimeAddresses(std::string("http://127.0.0.1:9000/"));
    EXPECT_EQ(a.timeScript, "http://127.0.0.1:9000/timemanager.php");
    EXPECT_EQ(a.publicTime, "http://127.0.0.1:9000/api/ip");
}

}  // namespace
}  // namespace ps
