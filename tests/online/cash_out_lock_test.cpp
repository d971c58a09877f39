// The cash-out lock on a scripted network clock: the countdown and ring from the stored start, the day
// number, the server's reset time, no time at all, and the lock started by a payment that fills the day.
#include <gtest/gtest.h>

#include "cashout/register.h"
#include "cashout/time_cash_out_mnager.h"
#include "online/playfab_game_controller.h"
#include "online/register.h"
#include "platform/app/engine.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/register.h"
#include "support/temp_dir.h"
#include "timekeeping/fake_time_source.h"
#include "timekeeping/network_time.h"

namespace ps {
namespace {

using namespace std::chrono;

// The default date lies inside a month, so adding or taking 1 from its day number still gives a
// real neighbouring day.
UtcTime At(int hour, int minute = 0, sys_days day = sys_days{year{2026} / December / 24}) {
    return UtcTime{day} + hours(hour) + minutes(minute);
}

class CashOutLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{.headless = true, .dataDir = dir_.path()},
                                                [](eng::ComponentRegistry& r) {
                                                    eng::RegisterUiComponents(r);
                                                    RegisterOnlineComponents(r);
                                                    RegisterCashOutComponents(r);
                                                });
        // The clock has to be in the engine before NetworkTime::Of can hand it its source below.
        engine_->AddSystem(std::make_unique<NetworkTime>());
        auto fake = std::make_unique<FakeTimeSource>(&NetworkTime::Monotonic);
        // The raw pointer is taken before the move, since fake is empty afterwards. The clock then
        // owns the source, and time_ lets the tests set it while that clock lives.
        time_ = fake.get();
        NetworkTime::Of(engine_->world()).SetSource(std::move(fake));
    }
    // The lock's object as a scene builds it, woken once wired.
    TimeCashOutMnager* Make() {
        eng::World& world = engine_->world();
        eng::GameObject* o = world.CreateObject("CashOut");
        // Kept inactive while its fields are filled in, so that the component does not wake with
        // the label, button and ring still missing.
        o->SetActive(false);
        auto* lock = o->AddComponent<TimeCashOutMnager>();
        lock->timeLabel = world.CreateObject("Label")->AddComponent<eng::ui::Text>();
        lock->timerButton = world.CreateObject("Withdraw")->AddComponent<eng::ui::Button>();
        lock->_progress = world.CreateObject("Ring")->AddComponent<eng::ui::Image>();
        // The wait in hours. The expected countdowns in the tests below are worked out from it.
        lock->hours = 12;
        o->SetActive(true);
        return lock;
    }
    // The two keys belong together: the time of day the lock began, and the number of the day it
    // began on.
    void Stored(const std::string& start, int day) {
        eng::PlayerPrefs::SetString("CashOutLockStart", start);
        eng::PlayerPrefs::SetInt("CashOutLockDay", day);
    }
    void Step(int frames = 5) {
        for (int i = 0; i < frames; ++i)
            engine_->Step();
    }

    // Declared before engine_, so it is destroyed after it: the engine is gone by the time its
    // data directory is removed.
    testsupport::TempDir dir_{"pentashot-cashout"};
    std::unique_ptr<eng::Engine> engine_;
    FakeTimeSource* time_ = nullptr;
};

TEST_F(CashOutLockTest, ALockBegunAtTenWithATwelveHourWaitShowsSixHoursAndHalfTheRingAtFour) {
    time_->SetServerTime(At(16));
    Stored("10:00:00", DayNumber(At(16)));
    TimeCashOutMnager* lock = Make();
    Step();
    // Begun at 10:00 with 12 hours to wait, the lock ends at 22:00, which is 6 hours after 16:00.
    // The ring shows the share of the wait, 6 / 12 = 0.5.
    EXPECT_EQ(lock->timeLabel->text, "Come back in 06:00:00 to more Withdrawal");
    EXPECT_NEAR(lock->_progress->fillAmount, 0.5f, 1e-4);
    EXPECT_FALSE(lock->timerButton->interactable);
    // The argument is in milliseconds: 90000 seconds are 25 hours, that is 1 day, 1 hour and 0
    // minutes. From a day upwards the seconds are left out.
    EXPECT_EQ(lock->GetRemainingTime(90000000.0), "01:01:00");  // a day and more: days, hours, minutes
}

TEST_F(CashOutLockTest, TheStoredDayAndTheNetworkTimeDecideTheControl) {
    struct Case {
        const char* name;
        bool online;
        int storedDayOffset;  // the stored day against today's
        bool open;
        const char* label;
    } cases[] = {
        {"next day", true, -1, true, TimeCashOutMnager::kOpenText},
        {"stored day later than today", true, +1, false, TimeCashOutMnager::kLockedText},
        {"no time read yet", false, 0, false, TimeCashOutMnager::kLockedText},
    };
    // SetUp runs again for each case, so each gets its own engine and a time source that has not
    // been set. The case without network depends on that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        time_->SetOnline(c.online);
        if (c.online) time_->SetServerTime(At(9));
        // The day stored is 20261223 for the first case and 20261225 for the second. A day already
        // past opens the control; a day still to come keeps it locked, as does having no time at
        // all.
        Stored("10:00:00", DayNumber(At(9)) + c.storedDayOffset);
        TimeCashOutMnager* lock = Make();
        Step();
        EXPECT_EQ(lock->timerButton->interactable, c.open);
        EXPECT_EQ(lock->timeLabel->text, c.label);
        TearDown();
    }
}

TEST_F(CashOutLockTest, TheLockEndsAtTheServersResetWhenThatComesFirst) {
    auto* host = engine_->world().CreateObject("Online");
    host->SetActive(false);
    auto* controller = host->AddComponent<PlayfabGameController>();
    controller->serverUrl = "http://127.0.0.1:1";  // never answers; only the fields are read here
    host->SetActive(true);
    time_->SetServerTime(At(22));
    // The reset time is in whole seconds since the Unix epoch. Here it is the midnight that
    // follows 22:00.
    controller->withdrawResetsAt = duration_cast<seconds>((At(0) + days(1)).time_since_epoch()).count();
    Stored("20:00:00", DayNumber(At(22)));
    TimeCashOutMnager* lock = Make();
    Step();
    // The wait alone would run from 20:00 to 08:00, ten hours from now. The reset at 00:00 comes
    // sooner, so two hours are shown.
    EXPECT_EQ(lock->timeLabel->text, "Come back in 02:00:00 to more Withdrawal");
    ASSERT_TRUE(lock->lockEnd());
    EXPECT_EQ(*lock->lockEnd(), At(0) + days(1));

    // A payment that fills the day's limit starts a new lock from the network time now.
    eng::PlayerPrefs::SetString("CashOutLockStart", "");
    // Without a reset time the full wait counts again, so the countdown below has to be 12 hours.
    controller->withdrawResetsAt = 0;
    // The lock watches this counter for a change, so raising it stands for the payment. The start
    // was emptied above, so the 22:00:00 read below can only have been written by the lock itself.
    ++controller->limitReached;
    Step();
    EXPECT_EQ(eng::PlayerPrefs::GetString("CashOutLockStart"), "22:00:00");
    EXPECT_EQ(lock->timeLabel->text, "Come back in 12:00:00 to more Withdrawal");
}

}  // namespace
}  // namespace ps
