// TimeManager: the shared clock of hearts, relic timers and the daily rewards, read from the game's own
// time script. Its texts always tell the clock's time now (the last reading plus the time since it
// arrived), never the previous reply; before the first good reading there is no time and no day.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "timekeeping/time_text.h"

namespace ps {

class NetworkClock;

class TimeManager : public eng::Behaviour {
  public:
    // The shared clock object of a world, set by the first copy's Awake.
    static TimeManager* sharedInstance(const eng::World& world) { return world.SlotValue<TimeManager>(); }
    // The time script's address on the game's web host: a deployment setting, set on the object.
    static constexpr const char* kDefaultUrl = "https://pentashot.invalid/timemanager.php";

    std::string _url = kDefaultUrl;
    std::string _timeData;     // last good reply, whole
    std::string _currentDate;  // "YYYY-MM-DD" of the clock now, empty without a time
    std::string _currentTime;  // "HH:MM:SS" of the clock now, empty without a time
    static constexpr auto fields = std::tuple{eng::Field{"_url", &TimeManager::_url}};

    void Awake() override;
    void Start() override;
    void Update() override;

    // Refreshes the reading; joins a refresh already on its way.
    eng::Routine getTime();
    void StartGetTime();
    static constexpr auto operations = std::tuple{eng::Operation{"getTime", &TimeManager::StartGetTime}};

    // Day number of the clock's date (20240315), nullopt without a time: the caller skips its day check.
    std::optional<int> getCurrentDateNow() const;
    std::string getCurrentTimeNow() const;

    // The shared clock of a world, and a refresh through the shared instance's address (or the default
    // one when the scene has no TimeManager).
    static NetworkClock& Clock(const eng::World& world);
    static std::optional<UtcTime> Now(const eng::World& world);
    static bool HasTime(const eng::World& world) { return Now(world).has_value(); }
    static void Refresh(const eng::World& world);

  private:
    void ShowClock();
};

}  // namespace ps
