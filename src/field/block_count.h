// Marker on every object that must be cleared to finish a wave: bricks left = objects carrying it.
#pragma once

#include "platform/core/object.h"

namespace ps {

class BlockCount : public eng::Behaviour {};

}  // namespace ps
