// Every Box2D world of the engine is made here, so that whatever links a world links the timers below.
//
// Box2D 2.4 times each step and each island for its profile (`b2World::GetProfile`) with `b2Timer`,
// which reads the wall clock (gettimeofday) several times per island per step: about a fifth of a busy
// frame, for figures nothing here reads. The library has no switch to leave the timers out, so these
// definitions stand in for its own: the executable's symbols take precedence over the shared library's,
// and Box2D calls its timer through the symbol table. The profile then reads 0; what Box2D computes
// does not depend on it (tests/physics/box2d_timer_test.cpp holds a recorded run to show it).
#include "platform/physics/box2d_glue.h"

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.f;
}

namespace eng::physics_detail {

std::unique_ptr<b2World> NewBox2dWorld(b2Vec2 gravity) {
    return std::make_unique<b2World>(gravity);
}

}  // namespace eng::physics_detail
