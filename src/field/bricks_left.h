// Bricks left in a wave, as the end of a turn counts them: the objects carrying `BlockCount`, except
// colour bricks that have already broken and are only playing out their last 0.45 s. Counting those
// would let a marble that breaks the last brick and lands within that time close the turn as if a brick
// were left: the wave would not end, and on the last move the level would be lost with no brick in the
// field.
#pragma once

namespace eng {
class World;
}

namespace ps {

int CountBricksLeft(const eng::World& world);

}  // namespace ps
