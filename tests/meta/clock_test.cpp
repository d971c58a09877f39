// The network clocks: they read the time services only, keep one request in flight, back off while
// offline, and fail closed before their first reading.
#include <cstdlib>
#include <ctime>

#include "meta_fixture.h"
#include "platform/store/key_value_store.h"
#include "timekeeping/day_checker.h"
#include "timekeeping/network_time.h"
#include "timekeeping/time_manager.h"
#include "timekeeping/time_manger.h"

namespace ps::test {
namespace {

class ClockTest : public MetaTest {
  protected:
    void MakeClocks() {
        ASSERT_NE(world().Instantiate("Services/Clock", {}, {}), nullptr);
        Step(3);
    }
    TimeManager& shared() { return *TimeManager::sharedInstance(world()); }
    NetworkTime& room() { return NetworkTime::Of(world()); }
    DayChecker* MakeDayChecker() {
        eng::GameObject* o = world().CreateObject("CashOutLock");
        auto* text = o->AddComponent<eng::ui::Text>();
        auto* checker = o->AddComponent<DayChecker>();
        checker->remainingTimeText = text;
        return checker;
    }
    std::string LockText() { return world().Find("CashOutLock")->GetComponent<eng::ui::Text>()->text; }
};

TEST_F(ClockTest, WithoutAReadingNothingHasATime) {
    time().SetOnline(false);
    MakeClocks();
    Step(120);
    EXPECT_FALSE(TimeManager::Now(world()));
    EXPECT_FALSE(shared().getCurrentDateNow());
    EXPECT_EQ(shared().getCurrentTimeNow(), "");
    EXPECT_EQ(shared()._currentTime, "");
    EXPECT_TRUE(log().Contains("Error INTERNET ISSUE"));
    EXPECT_EQ(TimeManger::sharedInstance(world())->getCurrentDateNow(), 10101);
    EXPECT_EQ(TimeManger::sharedInstance(world())->_timeData, "01/01/0001 00:00:00");
}

TEST_F(ClockTest, ReadsRunOnFromTheLastReadingNotThePreviousReply) {
    time().SetServerTime(Day15(23, 59, 0));
    MakeClocks();
    ASSERT_TRUE(TimeManager::Now(world()));
    EXPECT_TRUE(log().Contains("got the php information"));
    EXPECT_EQ(shared()._timeData, "2024-03-15/23:59:00");
    // The service goes quiet; the clock keeps counting on its own time, over midnight.
    time().SetOnline(false);
    // 23:59:00 plus 90 s is 00:00:30 on the 16th, so both the time and the date have to roll over
    // without a new reply.
    Step(90 * 60);  // 90 s of frames
    EXPECT_EQ(shared().getCurrentTimeNow(), "00:00:30");
    EXPECT_EQ(shared()._currentTime, "00:00:30");
    EXPECT_EQ(shared().getCurrentDateNow(), 20240316);
    EXPECT_EQ(shared()._timeData, "2024-03-15/23:59:00");  // the reply itself
}

TEST_F(ClockTest, ARefreshIsReadWhenItArrivesAndCallersJoinIt) {
    time().SetServerTime(Day15(10, 0, 0));
    MakeClocks();
    // MakeClocks has already sent requests, so the test compares against this count rather than a
    // fixed number.
    int sent = time().requests(TimeEndpoint::TimeScript);
    // The reply is held back for 30 polls. The loop covers 10 frames and the later step 25 more,
    // so the check between them sees the old time and the last one the new.
    time().SetReplyPolls(30);
    time().SetServerTime(Day15(12, 0, 0));
    for (int i = 0; i < 10; ++i) {
        shared().StartGetTime();
        Step();
    }
    EXPECT_EQ(time().requests(TimeEndpoint::TimeScript), sent + 1);
    EXPECT_EQ(shared().getCurrentTimeNow().substr(0, 5), "10:00");  // not arrived yet
    Step(25);
    EXPECT_EQ(shared().getCurrentTimeNow().substr(0, 5), "12:00");
}

TEST_F(ClockTest, OfflineRequestsBackOffInsteadOfPilingUp) {
    time().SetOnline(false);
    MakeClocks();
    // Every frame for 10 s someone asks for the time.
    for (int i = 0; i < 600; ++i) {
        TimeManager::Refresh(world());
        Step();
    }
    // 0, 1, 3, 7 s after the first failure: the waits double.
    EXPECT_LE(time().requests(TimeEndpoint::TimeScript), 6);
    EXPECT_EQ(time().pending(), 0);
    time().SetOnline(true);
    time().SetServerTime(Day15(8, 0, 0));
    // The wait in force may still have seconds to run when the service returns. The loop allows 16
    // s, more than the 8 s that follow the attempt at 7 s, and stops at the first reading.
    for (int i = 0; i < 60 * 16 && !TimeManager::Now(world()); ++i) {
        TimeManager::Refresh(world());
        Step();
    }
    EXPECT_TRUE(TimeManager::Now(world()));
}

TEST_F(ClockTest, AnErrorPageIsNoTime) {
    time().SetServerTime(Day15(10, 0, 0));
    // A reply does arrive here, but its body holds no time, so it must end like a failed request
    // and not set the clock.
    time().SetBody(TimeEndpoint::TimeScript, "<html><body>Service Unavailable</body></html>");
    MakeClocks();
    EXPECT_FALSE(TimeManager::Now(world()));
    EXPECT_TRUE(log().Contains("Error INTERNET ISSUE"));
}

TEST_F(ClockTest, TheDevicesTimeZoneMovesNothing) {
    time().SetServerTime(Day15(23, 30, 0));
    time().SetPublicOffsetMinutes(5 * 60);
    MakeClocks();
    const char* old = std::getenv("TZ");
    std::string saved = old != nullptr ? old : "";
    setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: a different calendar day
    tzset();
    time().SetOnline(false);
    Step(60);
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(shared().getCurrentTimeNow(), "23:30:01");
    EXPECT_EQ(shared().getCurrentDateNow(), 20240315);
    EXPECT_EQ(TimeManger::sharedInstance(world())->_timeData, "03/15/2024 23:30:01");
    EXPECT_EQ(TimeManger::sharedInstance(world())->getCurrentDateNow(), 20240315);
}

TEST_F(ClockTest, CashOutLockCountsADayOnTheServiceClock) {
    time().SetServerTime(Day15(10, 0, 0));
    MakeClocks();
    DayChecker* lock = MakeDayChecker();
    Step(3);
    EXPECT_EQ(LockText(), DayChecker::kOnceADay);
    lock->SetTime();
    Step(62);  // a little over a second
    EXPECT_EQ(LockText(), "Next day in: 23:59:59");
    EXPECT_EQ(StoredString("TargetDate"), "03/16/2024 10:00:00");
    EXPECT_EQ(StoredInt("TimeStartNow"), 1);

    // A restart in the middle: the lock resumes from the store against a fresh reading.
    Boot();
    time().SetServerTime(Day15(21, 0, 0));
    MakeClocks();
    lock = MakeDayChecker();
    Step(3);
    EXPECT_TRUE(lock->StartNow);
    EXPECT_EQ(LockText(), "Next day in: 13:00:00");

    time().SetServerTime(Day15(10, 0, 0, 1));
    TimeManger::sharedInstance(world())->StartGetMyTime();
    Step(3);
    EXPECT_EQ(StoredInt("TimeStartNow"), 0);
    EXPECT_EQ(LockText(), DayChecker::kOnceADay);
    Step(30);
    EXPECT_EQ(log().Count("The day is over!"), 1);  // once, not every frame after
}

TEST_F(ClockTest, ALockSetOfflineStartsAtTheFirstReading) {
    time().SetOnline(false);
    MakeClocks();
    DayChecker* lock = MakeDayChecker();
    Step(3);
    lock->SetTime();
    Step(30);
    EXPECT_EQ(StoredInt("TimeStartNow"), 1);
    EXPECT_EQ(LockText(), DayChecker::kOnceADay);  // nothing counts without a time
    time().SetOnline(true);
    time().SetServerTime(Day15(10, 0, 0));
    for (int i = 0; i < 60 * 70 && !NetworkTime::Of(world()).publicTime.HasTime(); ++i) {
        if (i % 60 == 0) TimeManger::sharedInstance(world())->StartGetMyTime();
        Step();
    }
    Step(2);
    EXPECT_EQ(StoredString("TargetDate").substr(0, 17), "03/16/2024 10:00:");
    EXPECT_EQ(LockText().substr(0, 13), "Next day in: ");
}

// The time since a reading counts only up to a bound, and a reading is read again before it: a fast
// device clock cannot carry the network clock past what the service said.
TEST(NetworkClockBound, TheTimeSinceAReadingIsBoundedAndAnOldReadingIsReadAgain) {
    double device = 0, service = 0;  // monotonic seconds of the device and of the service
    FakeTimeSource source([&service] { return service; });
    source.SetServerTime(Day15(10, 0, 0));
    NetworkClock clock(TimeEndpoint::TimeScript, &ParseTimeScriptReply, [&device] { return device; });
    clock.Refresh(source, "time");
    source.Poll();
    ASSERT_EQ(clock.Now(), Day15(10, 0, 0));
    struct Case {
        double after;  // device seconds since the reading
        UtcTime reads;
        bool rereads;
    };
    for (const Case& c : {Case{100, Day15(10, 1, 40), false}, Case{150, Day15(10, 2, 30), true},
                          Case{10000, Day15(10, 3, 0), true}}) {
        device = c.after;
        EXPECT_EQ(clock.Now(), c.reads) << c.after;
        EXPECT_EQ(clock.NeedsReading(), c.rereads) << c.after;
    }
    // Read again at the last address: the service says only a second has passed.
    service = 1;
    const int sent = clock.requestsSent();
    clock.KeepFresh(source);
    source.Poll();
    EXPECT_EQ(clock.requestsSent(), sent + 1);
    EXPECT_EQ(clock.Now(), Day15(10, 0, 1));
    EXPECT_FALSE(clock.NeedsReading());
}

TEST(NetworkClockBound, ADeviceClockAThousandTimesFastStaysWithinTheBoundOfTheService) {
    double device = 0, service = 0;
    FakeTimeSource source([&service] { return service; });
    source.SetServerTime(Day15(10, 0, 0));
    NetworkClock clock(TimeEndpoint::TimeScript, &ParseTimeScriptReply, [&device] { return device; });
    clock.Refresh(source, "time");
    for (int frame = 0; frame < 60 * 60; ++frame) {  // a minute of frames
        service += 1.0 / 60;
        device += 1000.0 / 60;
        source.Poll();
        clock.KeepFresh(source);
    }
    const auto ahead = *clock.Now() - *source.serverNow();
    EXPECT_LE(ahead.count(), NetworkClock::kMaxAdvanceSeconds);
    EXPECT_GE(ahead.count(), 0);
}

// The device runs a thousand times fast, the service at its own pace: a heart refill of half an hour
// is not granted in the few seconds that pass.
class FastDevice : public TimeSource {
  public:
    explicit FastDevice(std::unique_ptr<FakeTimeSource> service) : service_(std::move(service)) {}
    std::shared_ptr<TimeReply> Get(TimeEndpoint endpoint, const std::string& url) override {
        return service_->Get(endpoint, url);
    }
    void Poll() override { service_->Poll(); }
    std::function<double()> Monotonic() const override {
        return [] { return 1000 * NetworkTime::Monotonic(); };
    }

  private:
    std::unique_ptr<FakeTimeSource> service_;
};

TEST_F(ClockTest, ADeviceClockAThousandTimesFastRefillsNoHeart) {
    auto service = std::make_unique<FakeTimeSource>(&NetworkTime::Monotonic);
    time_ = service.get();
    time_->SetServerTime(Day15(10, 0, 0));
    room().SetSource(std::make_unique<FastDevice>(std::move(service)));
    Store({{"heartCount", 4}}, {{"HeartTime", ""}});
    Open(kStoreScene);
    Step(60 * 10);
    EXPECT_EQ(StoredInt("heartCount"), 4);
    EXPECT_NE(StoredString("HeartTime"), "");
}

}  // namespace
}  // namespace ps::test
