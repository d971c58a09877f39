// The hammer's shared flags, read and written by the landing floor when the player lands after a strike.
// The hammer's own behaviour comes with the hammer.
#pragma once

#include "platform/core/object.h"

namespace ps {

class HammerScript : public eng::Behaviour {
  public:
    static inline bool isComingFromUp = false;
    static inline bool canStartHammerAnimatin = false;
    static inline bool canTapOnBlock = false;
};

}  // namespace ps
