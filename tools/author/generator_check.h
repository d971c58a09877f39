// The checks behind `pentashot-author generate --check`: the generator's band table against the level
// tables, the spawn ranges each band uses, the coin pattern files against the spawn points, and, on the
// written waves, that each one has a brick a marble can reach.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "field/snapshot.h"
#include "random_level_generator.h"
#include "rules/level_tables.h"

namespace eng {
class Content;
}

namespace ps::author {

// Bands in order, without gaps or overlaps, over exactly the levels of the wave-count tables; each level's
// wave count equal to its band's tileType length; layout numbers below `layoutCount`; special brick counts
// 0 to 3; spawn ranges that cannot run out. One line per problem, naming the band.
std::vector<std::string> CheckBands(const RandomLevelGenerator& generator, const LevelTablesView& tables,
                                    int layoutCount);

// Every template a band asks for (its special bricks, coins, pickups, hurdles and hazards) exists: one
// line per band and missing template, naming both. `exists` tells by resource path.
std::vector<std::string> CheckBandTemplates(const RandomLevelGenerator& generator,
                                            const std::function<bool(const std::string& path)>& exists);

// Every coin pattern file 1 to coinPatternCount: readable, well-formed, and, laid from either pattern
// start, within the spawn points and clear of the other pattern's points. Problems name file and line.
std::vector<std::string> CheckCoinPatterns(const RandomLevelGenerator& generator);

// True when some colour brick of the wave has no object that stops a marble below it in its column, so a
// marble fired from below can reach it. `stopsMarbles` tells by template name (coins never do; without it,
// every other object does).
bool HasReachableBrick(const BuildingInfo& wave, float tile,
                       const std::function<bool(const std::string& prefab)>& stopsMarbles = {});

// Whether a template stops a marble: some object of it carries a solid (not trigger) collider. Pickups,
// rocks and spawners let marbles through. A template that does not exist stops them, to be safe.
bool TemplateStopsMarbles(eng::Content& content, const std::string& prefab);

}  // namespace ps::author
