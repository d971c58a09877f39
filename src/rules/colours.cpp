/*
 * Classifies tags by scanning the colour table; the power-up tags count as marbles but have no
 * colour index.
 */
#include "rules/colours.h"

namespace ps {

int BrickColourOfTag(std::string_view tag) {
    for (const BrickColourInfo& c : kBrickColours)
        if (c.tag == tag) return c.index;
    return -1;
}

bool IsMarbleTag(std::string_view tag) {
    return BrickColourOfTag(tag) >= 0 || tag == kRainbowTag || tag == kBombTag;
}

}  // namespace ps
