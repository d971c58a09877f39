/*
 * These checks compare the generator's settings with the level tables, the templates and the coin
 * pattern files, and gather findings as text instead of stopping at the first. The three band and
 * pattern checks return a list that is empty when nothing was found, and BandName gives their band
 * messages a common start. They read the generator and change nothing in it. HasReachableBrick
 * looks at one finished wave instead, asking a callback which objects stop a marble;
 * TemplateStopsMarbles answers that question from a template's colliders.
 */
#include "generator_check.h"

#include <cmath>
#include <set>
#include <tuple>

#include "platform/core/content.h"
#include "platform/core/object.h"
#include "platform/physics/collider2d.h"
#include "rules/colours.h"

namespace ps::author {
namespace {

// Indices of the spawn points from which a coin pattern is laid. They are 18 apart, which sets the
// longest pattern that leaves the second start free.
constexpr int kFirstPatternStart = 39, kSecondPatternStart = 57;

// Gives the index in the list as well as the levels, since two bands may carry the same levels by
// mistake: "levelLoader[0] (levels 1-10): ".
std::string BandName(std::size_t i, const RandomLevelGenerator::LevelLoader& b) {
    return "levelLoader[" + std::to_string(i) + "] (levels " + std::to_string(b.minLevel) + "-" +
           std::to_string(b.maxLevel) + "): ";
}

}  // namespace

std::vector<std::string> CheckBands(const RandomLevelGenerator& generator, const LevelTablesView& tables,
                                    int layoutCount) {
    std::vector<std::string> problems;
    for (const std::string& p : CheckLevelTables(tables))
        problems.push_back("level tables: " + p);
    // The level at which the next band has to start. It begins at 1 and moves past each band in
    // turn, so gaps and overlaps both show up as a wrong start.
    int expected = 1;
    const auto& bands = generator.levelLoader;
    if (bands.empty()) problems.push_back("levelLoader: no bands");
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto& b = bands[i];
        std::string name = BandName(i, b);
        if (b.minLevel != expected)
            problems.push_back(name + "starts at level " + std::to_string(b.minLevel) + ", expected " +
                               std::to_string(expected));
        if (b.maxLevel < b.minLevel) problems.push_back(name + "ends before it starts");
        // Taking the larger end keeps one reversed band from upsetting the bands after it: levels
        // 5 to 3 are reported once, and the next band is then expected at 6, not at 4.
        expected = std::max(b.minLevel, b.maxLevel) + 1;
        if (b.tileType.empty()) problems.push_back(name + "has no waves (tileType is empty)");
        for (int layout : b.tileType)
            if (layout < 0 || layout >= layoutCount) {
                problems.push_back(name + "layout file " + std::to_string(layout) + " does not exist (" +
                                   std::to_string(layoutCount) + " layout files)");
                // One bad layout number per band is enough, so the rest of its waves are not
                // listed.
                break;
            }
        for (auto [use, num, what] : {std::tuple{b.goldBlock, b.goldBlockNum, "goldBlockNum"},
                                      std::tuple{b.bombBlock, b.bombBlockNum, "bombBlockNum"},
                                      std::tuple{b.coinMultiBlock, b.coinMultiBlockNum, "coinMultiBlockNum"}})
            if (num < 0 || num > 3)
                problems.push_back(name + what + " " + std::to_string(num) + " is not 0 to 3");
        // The low side holds the hurdles of a level and the pickups that fall back to it.
        int lowSide =
            2 * b._useMovingBlocker + b._useSquareColorBlocks + b._useLineBlocks + b._useBreakableRocks;
        // The moving blocker counts twice because it brings two hurdles; CheckBandTemplates asks
        // for two templates for it as well.
        if (lowSide > 10) problems.push_back(name + "more than 10 hurdles for spawn points 0 to 9");
        // Antagonists take 10 to 13, right-hand cannons 14 to 17, left-hand cannons whatever is left of both.
        int antagonists = b._useAntagonist ? generator.antagonistCount : 0;
        int cannons = b._useCannon ? generator.cannonCount : 0;
        // A cannon needs a point on each side, hence the factor 2 against the 8 points from 10 to
        // 17. Four antagonists and two cannons make 4 + 4 = 8 and fit; a third cannon makes 10 and
        // does not.
        if (antagonists > 4 || cannons > 4 || antagonists + 2 * cannons > 8)
            problems.push_back(name + "more antagonists and cannons than spawn points 10 to 17 hold");
        for (int level = b.minLevel; level <= b.maxLevel; ++level) {
            auto p = ResolveLevel(level, tables);
            // ResolveLevel can answer with an entry for another table level, so a result alone
            // does not prove that the level is in the tables. The loop ends at the first bad
            // level, which keeps one wrong band from filling the report.
            if (!p || p->tableLevel != level) {
                problems.push_back(name + "level " + std::to_string(level) + " is not in the level tables");
                break;
            }
            if (p->subLevelCount != int(b.tileType.size())) {
                problems.push_back(name + "level " + std::to_string(level) + " has " +
                                   std::to_string(p->subLevelCount) + " waves in the level tables but " +
                                   std::to_string(b.tileType.size()) + " in tileType");
                break;
            }
        }
    }
    // After the loop, expected - 1 is the last level the bands cover. Without bands it is 0, so
    // the mismatch with the tables is reported besides the empty list.
    int last = LastTableLevel(tables.subLevelCountDB);
    if (expected - 1 != last)
        problems.push_back("levelLoader: the bands end at level " + std::to_string(expected - 1) +
                           ", the level tables at " + std::to_string(last));
    int points = int(generator.spawnPoints.size());
    if (points < 25)
        problems.push_back("spawnPoints: " + std::to_string(points) + " points, at least 25 needed");
    return problems;
}

std::vector<std::string> CheckBandTemplates(const RandomLevelGenerator& generator,
                                            const std::function<bool(const std::string& path)>& exists) {
    const auto& g = generator;
    // An index past the end of the list gives an empty name, so a list that is too short is
    // reported like an unnamed template instead of being read out of range.
    auto hurdle = [&](std::size_t k) {
        return k < g.hurdlePrefabs.size() ? g.hurdlePrefabs[k] : std::string();
    };
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < g.levelLoader.size(); ++i) {
        const auto& b = g.levelLoader[i];
        // Pairs each switch with the template it needs. Special bricks ask for theirs only with a
        // count above 0, and a switch that needs two templates has two rows, so it can lead to two
        // problems.
        const std::tuple<bool, const char*, std::string> asks[] = {
            {b.goldBlock && b.goldBlockNum > 0, "goldBlock", g.goldBlockPrefab},
            {b.bombBlock && b.bombBlockNum > 0, "bombBlock", g.bombBlockPrefab},
            {b.coinMultiBlock && b.coinMultiBlockNum > 0, "coinMultiBlock", g.coinMultiBlockPrefab},
            {b.useCoin, "useCoin", g.coinPrefab},
            {b.useSpeedBooster, "useSpeedBooster", g.speedBoosterPrefab},
            {b.useExtraMarble, "useExtraMarble", g.extraMarblePrefab},
            {b._useBombDoubler, "_useBombDoubler", hurdle(0)},
            {b._useBreakableRocks, "_useBreakableRocks", hurdle(1)},
            {b._useLineBlocks, "_useLineBlocks", hurdle(2)},
            {b._useMovingBlocker, "_useMovingBlocker", hurdle(3)},
            {b._useSquareColorBlocks, "_useSquareColorBlocks", hurdle(4)},
            {b._useMovingBlocker, "_useMovingBlocker", hurdle(5)},
            {b._useAntagonist, "_useAntagonist", g.antagonistPrefab},
            {b._useFallingSpike, "_useFallingSpike", g.fallingSpikePrefab},
            {b._useCannon, "_useCannon", g.cannonPrefab},
            {b._useCannon, "_useCannon", g.leftCannonPrefab},
        };
        for (const auto& [used, field, name] : asks) {
            if (!used) continue;
            // An empty name is reported on its own, before a path is built from it, because there
            // is no path to show.
            if (name.empty()) {
                problems.push_back(BandName(i, b) + field +
                                   " asks for a template the generator does not name");
                continue;
            }
            std::string path = RandomLevelGenerator::Resource(name);
            if (!exists(path))
                problems.push_back(BandName(i, b) + field + " asks for template " + path +
                                   ", which does not exist");
        }
    }
    return problems;
}

std::vector<std::string> CheckCoinPatterns(const RandomLevelGenerator& generator) {
    std::vector<std::string> problems;
    bool anyCoins = false;
    for (const auto& b : generator.levelLoader)
        anyCoins = anyCoins || b.useCoin;
    if (anyCoins && generator.coinPatternCount < 1)
        problems.push_back("coinPatternCount: bands lay coin patterns but there are none");
    int points = int(generator.spawnPoints.size());
    for (int n = 1; n <= generator.coinPatternCount; ++n) {
        std::string name =
            (std::filesystem::path(generator.coinPatternFolder) / ("coin" + std::to_string(n) + ".txt"))
                .string();
        std::vector<std::vector<int>> lines;
        // A file that cannot be used adds its error text to the list, and the loop goes on with
        // the next number, so one run covers the whole set.
        try {
            lines = generator.ReadFile(n);
        } catch (const GenerationError& e) {
            problems.push_back(e.what());
            continue;
        }
        int cells = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            // Testing from the second start is enough for the upper end, as the first start lies
            // lower. Cells without a coin may run past the last point. The break leaves this line
            // alone, so later lines are still checked.
            for (std::size_t k = 0; k < lines[l].size(); ++k)
                if (lines[l][k] == 1 && kSecondPatternStart + cells + int(k) >= points) {
                    problems.push_back(name + ": line " + std::to_string(l + 1) +
                                       ": runs past the last spawn point (" + std::to_string(points - 1) +
                                       ") from point " + std::to_string(kSecondPatternStart));
                    break;
                }
            cells += int(lines[l].size());
        }
        // Here empty cells count too: 18 cells fill points 39 to 56, and a 19th would take point
        // 57, where the other pattern begins.
        if (kFirstPatternStart + cells > kSecondPatternStart)
            problems.push_back(name + ": line " + std::to_string(lines.size()) + ": laid from point " +
                               std::to_string(kFirstPatternStart) + " it overlaps the pattern from point " +
                               std::to_string(kSecondPatternStart));
    }
    return problems;
}

// Compares each colour brick with the other objects of the wave and stops at the first uncovered
// one. A wave that is empty or has no colour brick gives false.
bool HasReachableBrick(const BuildingInfo& wave, float tile,
                       const std::function<bool(const std::string& prefab)>& stopsMarbles) {
    for (const CubeInfo& brick : wave.cubeList) {
        if (BrickColourOfTag(brick.tag) < 0) continue;
        bool covered = false;
        for (const CubeInfo& other : wave.cubeList) {
            // The brick is told apart by its address, since another object may have the same tag
            // and position.
            if (&other == &brick || other.tag == "Coin") continue;
            if (stopsMarbles && !stopsMarbles(other.prefabName)) continue;
            // Below means lower by more than half a tile, so neighbours in the same row do not
            // cover. With a tile of 1, an object one row down covers at 0.5 to the side but not at
            // 1, as the column is 0.9 wide to either side.
            if (other.position.y < brick.position.y - tile * 0.5f &&
                std::fabs(other.position.x - brick.position.x) < tile * 0.9f) {
                covered = true;
                break;
            }
        }
        if (!covered) return true;
    }
    return false;
}

namespace {
// Goes through the object and then its children at any depth. A trigger does not settle the
// answer; the search goes on to the other components, and one solid collider is enough.
bool HasSolidCollider(const eng::GameObject& object) {
    for (const auto& component : object.components())
        if (const auto* collider = dynamic_cast<const eng::Collider2D*>(component.get());
            collider != nullptr && !collider->isTrigger)
            return true;
    for (const eng::Transform* child : object.transform().children())
        if (HasSolidCollider(*child->gameObject())) return true;
    return false;
}
}  // namespace

bool TemplateStopsMarbles(eng::Content& content, const std::string& prefab) {
    std::string path = "Prefabs/" + prefab;
    // The existence test comes first so that a missing template is never asked for its content.
    return !content.TemplateExists(path) || HasSolidCollider(content.Template(path));
}

}  // namespace ps::author
