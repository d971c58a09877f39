// The colour wheel: one press turns it a quarter and selects the next colour of the next volley.
#pragma once

#include <cstdint>

#include "platform/core/object.h"

namespace ps {

class WheelMarbleSelection : public eng::Behaviour {
  public:
    // Marble template index of the next volley: 0 to 3 colours, 4 rainbow, 5 bomb (a loaded power-up).
    static inline std::int32_t colorMarbleNum = 0;
};

}  // namespace ps
