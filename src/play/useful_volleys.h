// Whether the player can still do anything for the wave: a colour with volleys left that has a brick to
// hit, or a bomb block that any armed colour can set off among the bricks, or a power-up in stock that hits
// bricks whatever their colour (hammer, bomb, rainbow). When none
// holds, every move left would be an empty shot: the level controller ends the level there, as if the
// moves had run out, rather than have the player fire volleys of nothing until they do.
//
// A counted object that is not a colour brick (no colour tag) could be cleared by something this check
// does not know, so while one is on the field the player is never judged stuck.
#pragma once

namespace eng {
class World;
}

namespace ps {

struct PlayState;

// Some armed colour has a live brick of its colour on the field or a bomb block to set off, or a counted
// object of no colour is left.
bool AnArmedVolleyCanHitABrick(const eng::World& world, PlayState& play);

// A hammer, bomb or rainbow is in the stored stock.
bool ABrickPowerUpIsInStock(const eng::World& world);

}  // namespace ps
