/*
 * Adds the cash-out lock component to the registry passed in.
 */
#include "cashout/register.h"

#include "cashout/time_cash_out_mnager.h"

namespace ps {

void RegisterCashOutComponents(eng::ComponentRegistry& registry) {
    registry.Add<TimeCashOutMnager>();
}

}  // namespace ps
