// Aiming: the shot state machine, the aimer and the dotted trajectory preview; the volley of marbles.
#pragma once

#include <cstdint>

#include "platform/core/object.h"

namespace ps {

enum class MarbleState : std::int32_t { idle = 0, choose = 1, aim = 2, shoot = 3, wait = 4, UiMode = 5 };

class TrajectoryScript : public eng::Behaviour {
  public:
    // The shot state every part of the play field consults.
    static inline MarbleState marbleState = MarbleState::idle;
};

}  // namespace ps
