// TimeManger: the cash-out screen's clock, read from the public time service. Its serverTime is UTC (a
// change of the device's time zone moves nothing) and stays at the minimum date-time until a reading
// arrives, so the day number reads 10101 and the cash-out treats the date as wrong.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "timekeeping/time_text.h"

namespace ps {

class TimeManger : public eng::Behaviour {
  public:
    // The cash-out screen's clock of a world: the first copy's, while it lives.
    static TimeManger* sharedInstance(const eng::World& world) { return world.SlotValue<TimeManger>(); }
    static constexpr const char* kDefaultEndpoint = "https://worldtimeapi.org/api/ip";
    static UtcTime MinimumTime();

    std::string serverTimeEndpoint = kDefaultEndpoint;  // a deployment setting
    std::string _url = TimeManagerUrl();                // read by no path of the game
    UtcTime serverTime = MinimumTime();
    std::string _timeData;
    std::string _currentDate;
    std::string _currentTime;
    static constexpr auto fields =
        std::tuple{eng::Field{"serverTimeEndpoint", &TimeManger::serverTimeEndpoint},
                   eng::Field{"_url", &TimeManger::_url}};

    void Awake() override;
    void Start() override;
    void Update() override;

    eng::Routine getMyTime();
    void StartGetMyTime();
    static constexpr auto operations = std::tuple{eng::Operation{"getMyTime", &TimeManger::StartGetMyTime}};

    int getCurrentDateNow() const { return DayNumber(serverTime); }
    // Starts a refresh and answers with the clock's time now.
    std::string getCurrentTimeNow();

  private:
    static std::string TimeManagerUrl();
    void Rebuild();
};

}  // namespace ps
