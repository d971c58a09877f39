// A line or a square of hurdle bricks: up to four one-hit hurdles, each of a colour of its own.
//
// A wave's snapshot keeps the group (its template, place and tag) but not the colours and tags of its
// children, so the group colours them itself when it starts to play: every loaded wave shows each colour
// once, in an order of its own. Like the other field objects it acts from its first frame, never when a
// wave is only built; the level generator colours the groups it builds through the same function.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "rules/colours.h"

namespace ps {

// Gives the children of `group`, in child order, distinct colours drawn in random order: the colour's
// tag, and its sprite tinted with the `shade` of the colour table. Returns false when the group has more
// children than colours; those past the fourth keep their own.
bool AssignColorAndTag(eng::GameObject& group, eng::Color BrickColourInfo::*shade);

class HurdleGroup : public eng::Behaviour {
  public:
    void Start() override;
};

}  // namespace ps
