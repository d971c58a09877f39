// TimeCashOutMnager: the lock on the withdrawal control after the day's limit is reached. It is counted on
// the public service's network clock (the device's clock and time zone move nothing), ends at the wait's
// end or at the server's day reset if that comes first, and stays closed while no time has been read.
// The start is kept in the store as the time of day (under DataName) and the day number (DataName_2).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "timekeeping/time_text.h"

namespace ps {

class TimeCashOutMnager : public eng::Behaviour {
  public:
    // The online screen's lock of a world while that screen is open: each visit's copy.
    static TimeCashOutMnager* instance(const eng::World& world) {
        return world.SlotValue<TimeCashOutMnager>();
    }
    static constexpr const char* kStandby = "Standby";
    static constexpr const char* kOpenText = "*You can withdraw 200 sats in a day.";
    static constexpr const char* kLockedText = "Statas: Not ready";

    eng::Ref<eng::ui::Text> timeLabel;
    eng::Ref<eng::ui::Button> timerButton;
    eng::Ref<eng::ui::Image> _progress;
    int hours = 12, minutes = 0, seconds = 0;
    std::string DataName = "CashOutLockStart";
    std::string DataName_2 = "CashOutLockDay";
    std::string serverTimeEndpoint = "https://worldtimeapi.org/api/ip";
    bool _timerComplete = false, _timerIsReady = false;
    double timer = 0;  // wait left, ms
    float _value = 1;
    std::string Timeformat;

    static constexpr auto fields =
        std::tuple{eng::Field{"timeLabel", &TimeCashOutMnager::timeLabel},
                   eng::Field{"timerButton", &TimeCashOutMnager::timerButton},
                   eng::Field{"_progress", &TimeCashOutMnager::_progress},
                   eng::Field{"hours", &TimeCashOutMnager::hours},
                   eng::Field{"minutes", &TimeCashOutMnager::minutes},
                   eng::Field{"seconds", &TimeCashOutMnager::seconds},
                   eng::Field{"DataName", &TimeCashOutMnager::DataName},
                   eng::Field{"DataName_2", &TimeCashOutMnager::DataName_2},
                   eng::Field{"serverTimeEndpoint", &TimeCashOutMnager::serverTimeEndpoint}};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void rewardClicked();
    void enableButton();
    void disableButton();
    void validateTime();
    std::string GetRemainingTime(double ms);
    static constexpr auto operations =
        std::tuple{eng::Operation{"rewardClicked", &TimeCashOutMnager::rewardClicked}};

    // The end of the running lock, once configured.
    std::optional<UtcTime> lockEnd() const { return end_; }

  private:
    void SetOpen(bool open);
    eng::Routine CheckTime();
    void updateTime();
    void ConfigureCountdown(UtcTime now);
    long long WaitSeconds() const;

    std::optional<UtcTime> end_;
    int seenLimitReached_ = -1;
    bool checking_ = false;
    // A check that found no network time asks again (the clock's own back-off paces the requests).
    bool waitingForTime_ = false;
    double retryAt_ = 0;
};

}  // namespace ps
