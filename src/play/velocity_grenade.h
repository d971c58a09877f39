// The marble: any object carrying this component is a marble in play.
#pragma once

#include <cstdint>

#include "platform/core/object.h"

namespace ps {

class VelocityGrenade : public eng::Behaviour {
  public:
    // Coins paid per coin pickup.
    static inline std::int32_t coinAddition = 1;
};

}  // namespace ps
