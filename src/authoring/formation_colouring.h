// Which colour each pentomino of a layout variant takes.
//
// A brick is hard to reach while bricks of other colours (or special bricks) lie between it and the
// shooter below: a marble of its colour stops at them. How much of a formation is covered that way decides
// how many shots a wave takes far more than where its hurdles or pickups land, and with the plain colour
// cycle it swings from one variant of a layout file to the next (3 to 20 covered cells for the four
// variants of one 20-cell file), so a level's difficulty came from the waves its seed happened to draw.
// The builder keeps the cycle's balanced counts per colour but arranges them so the formation's cover
// comes near the file's typical cover, so the band's parameters, not the seed, set the difficulty.
#pragma once

#include <array>
#include <vector>

#include "authoring/layout_file.h"

namespace ps {

// By letter number (GridManager::LetterNumber): the colour index 0-3, or -1 for a letter not in the
// variant.
using LetterColours = std::array<int, 12>;

// The colour cycle: letters in reading order of first appearance take colours start, start+1, ... mod 4.
LetterColours CycleColouring(const LayoutVariant& rows, int start);

// The cover of a formation: over its bricks, how many cells below each one in its column hold a brick of
// another colour or a special brick. `specialCells` are cell numbers in reading order (empty ones
// counted), each replacing whatever the layout has there.
int CoverDepth(const LayoutVariant& rows, const LetterColours& colours, const std::vector<int>& specialCells);

// The median cover of a layout file's variants under the plain colour cycle, specials left out: what
// its waves gave on average before, so tables tuned to those waves stay close.
int TypicalCoverDepth(const std::vector<LayoutVariant>& variants);

// How far from the typical cover a formation may be.
int CoverTolerance(int target);

// The variants (by index) that some balanced colouring brings within CoverTolerance of `target`; when
// none does, the ones that come nearest. Never empty for a file with variants.
std::vector<std::size_t> VariantsNearCover(const std::vector<LayoutVariant>& variants, int target);

// The variant seen in a mirror: the same cover, another picture.
LayoutVariant Mirrored(const LayoutVariant& rows);

// A balanced colouring (the cycle's counts per colour) whose cover comes nearest `target`, drawn from
// the engine's random source among `candidates` arrangements; the first of equals wins, so one seed
// gives one formation.
LetterColours CoverColouring(const LayoutVariant& rows, const std::vector<int>& specialCells, int target,
                             int candidates = 64);

}  // namespace ps
