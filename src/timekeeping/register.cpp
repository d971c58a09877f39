/*
 * Makes the timekeeping components known to the engine's registry; both clock types and the day
 * checker are added.
 */
#include "timekeeping/register.h"

#include "timekeeping/day_checker.h"
#include "timekeeping/time_manager.h"
#include "timekeeping/time_manger.h"

namespace ps {

void RegisterTimekeepingComponents(eng::ComponentRegistry& registry) {
    registry.Add<TimeManager>();
    registry.Add<TimeManger>();
    registry.Add<DayChecker>();
}

}  // namespace ps
