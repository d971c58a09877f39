// DayChecker: the 24-hour lock after a cash-out, counted on the public service's clock and kept across
// runs in "TargetDate" and "TimeStartNow". Without a reading nothing counts: a lock set offline waits for
// the first reading to start, and a running lock never ends on the device's word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "timekeeping/time_text.h"

namespace ps {

class DayChecker : public eng::Behaviour {
  public:
    static constexpr std::string_view kTargetDateKey = "TargetDate";
    static constexpr std::string_view kTimeStartNowKey = "TimeStartNow";
    static constexpr const char* kOnceADay = "*You can Cash Out once in a day.";

    float dayDurationInSeconds = 86400;
    eng::Ref<eng::ui::Text> remainingTimeText;
    std::string serverTimeEndpoint = "https://worldtimeapi.org/api/ip";
    std::optional<UtcTime> targetDate;  // end of the lock; unset while a lock waits for its first reading
    bool StartNow = false;
    static constexpr auto fields =
        std::tuple{eng::Field{"dayDurationInSeconds", &DayChecker::dayDurationInSeconds},
                   eng::Field{"remainingTimeText", &DayChecker::remainingTimeText},
                   eng::Field{"serverTimeEndpoint", &DayChecker::serverTimeEndpoint}};

    void Start() override;
    void Update() override;

    void SetTime();
    void CheckDay();
    void ClearRemainingTimeText();
    static constexpr auto operations =
        std::tuple{eng::Operation{"SetTime", &DayChecker::SetTime},
                   eng::Operation{"ClearRemainingTimeText", &DayChecker::ClearRemainingTimeText}};

  private:
    eng::Routine Synchronize(bool showMessage);
    void LoadTarget();
    void DayOver();
    void Show(const std::string& text);
    eng::NotCopied<UtcTime> lastLogged_;
};

}  // namespace ps
