// The one way a scene is left: the curtain closes, then the next scene loads in the background.
//
// The wait runs on real time and the time scale goes back to 1 first: an exit taken from the pause panel or
// while an advertisement holds the game (time scale 0) must still load. A change already under way makes
// every later request of the same owner a no-op, so a double tap loads once.
#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace eng {
class Animator;
}

namespace ps {

class SceneChange {
  public:
    // False when a change of this owner is already under way (nothing is done then).
    bool Begin(eng::Component& owner, eng::Animator* curtain, int buildIndex);
    bool underWay() const { return underWay_; }

  private:
    static eng::Routine Run(eng::World& world, int buildIndex);
    bool underWay_ = false;
};

}  // namespace ps
