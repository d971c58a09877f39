// The level generator: builds every wave of the game from a table of level bands and writes each one as a
// snapshot file. A wave is hurdles, hazards and pickups at numbered spawn points, coins laid out from coin
// pattern files, and the brick formation the grid builder makes from a pentomino layout.
//
// Its settings are content (content/Levels/LevelGenerator.json, the fields below under
// "RandomLevelGenerator"). Templates are named by resource path; a kind whose template does not exist in
// the content is left out of every wave and reported, so new kinds of object join the waves as soon as
// their templates land.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "rules/level_tables.h"

namespace eng {
class Content;
}

namespace ps {

class GridManager;
class SaveLoadSystem;

// A run that cannot go on: a full spawn range, a bad band. The text names the band, level and range.
class GenerationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class RandomLevelGenerator : public eng::Component {
  public:
    // One level band, as the designer edits it.
    struct LevelLoader {
        int minLevel = 0, maxLevel = 0;
        bool useCoin = false;
        bool goldBlock = false;
        int goldBlockNum = 0;
        bool bombBlock = false;
        int bombBlockNum = 0;
        bool coinMultiBlock = false;
        int coinMultiBlockNum = 0;
        std::vector<int> tileType;  // per wave: the layout file number
        bool useSpeedBooster = false, useExtraMarble = false;
        bool _useMovingBlocker = false, _useSquareColorBlocks = false, _useLineBlocks = false,
             _useAntagonist = false, _useFallingSpike = false, _useBombDoubler = false, _useCannon = false,
             _useBreakableRocks = false;
        static constexpr auto fields =
            std::tuple{eng::Field{"minLevel", &LevelLoader::minLevel},
                       eng::Field{"maxLevel", &LevelLoader::maxLevel},
                       eng::Field{"useCoin", &LevelLoader::useCoin},
                       eng::Field{"goldBlock", &LevelLoader::goldBlock},
                       eng::Field{"goldBlockNum", &LevelLoader::goldBlockNum},
                       eng::Field{"bombBlock", &LevelLoader::bombBlock},
                       eng::Field{"bombBlockNum", &LevelLoader::bombBlockNum},
                       eng::Field{"coinMultiBlock", &LevelLoader::coinMultiBlock},
                       eng::Field{"coinMultiBlockNum", &LevelLoader::coinMultiBlockNum},
                       eng::Field{"tileType", &LevelLoader::tileType},
                       eng::Field{"useSpeedBooster", &LevelLoader::useSpeedBooster},
                       eng::Field{"useExtraMarble", &LevelLoader::useExtraMarble},
                       eng::Field{"_useMovingBlocker", &LevelLoader::_useMovingBlocker},
                       eng::Field{"_useSquareColorBlocks", &LevelLoader::_useSquareColorBlocks},
                       eng::Field{"_useLineBlocks", &LevelLoader::_useLineBlocks},
                       eng::Field{"_useAntagonist", &LevelLoader::_useAntagonist},
                       eng::Field{"_useFallingSpike", &LevelLoader::_useFallingSpike},
                       eng::Field{"_useBombDoubler", &LevelLoader::_useBombDoubler},
                       eng::Field{"_useCannon", &LevelLoader::_useCannon},
                       eng::Field{"_useBreakableRocks", &LevelLoader::_useBreakableRocks}};
        bool Contains(int level) const { return minLevel <= level && level <= maxLevel; }
    };

    int level = 1;
    // By index: 0 bomb doubler, 1 breakable rock, 2 line of hurdle bricks, 3 and 5 the moving blockers,
    // 4 square of hurdle bricks.
    std::vector<std::string> hurdlePrefabs;
    std::string antagonistPrefab, fallingSpikePrefab, cannonPrefab, leftCannonPrefab, coinPrefab,
        speedBoosterPrefab, extraMarblePrefab;
    // The special bricks the grid builder mixes into a formation.
    std::string goldBlockPrefab = "GoldBlock", bombBlockPrefab = "BombBlock",
                coinMultiBlockPrefab = "CoinMultiplierBlock";
    std::vector<LevelLoader> levelLoader;
    int antagonistCount = 1;
    int cannonCount = 1;
    // The spawn points, by index (the children of the generator's object, in child order).
    std::vector<eng::Vec2> spawnPoints;
    // Coin pattern files "coin" N ".txt", N from 1 to coinPatternCount, in this content folder.
    std::string coinPatternFolder = "Levels/CoinText";
    int coinPatternCount = 0;

    static constexpr auto fields =
        std::tuple{eng::Field{"level", &RandomLevelGenerator::level},
                   eng::Field{"hurdlePrefabs", &RandomLevelGenerator::hurdlePrefabs},
                   eng::Field{"antagonistPrefab", &RandomLevelGenerator::antagonistPrefab},
                   eng::Field{"fallingSpikePrefab", &RandomLevelGenerator::fallingSpikePrefab},
                   eng::Field{"cannonPrefab", &RandomLevelGenerator::cannonPrefab},
                   eng::Field{"leftCannonPrefab", &RandomLevelGenerator::leftCannonPrefab},
                   eng::Field{"coinPrefab", &RandomLevelGenerator::coinPrefab},
                   eng::Field{"speedBoosterPrefab", &RandomLevelGenerator::speedBoosterPrefab},
                   eng::Field{"extraMarblePrefab", &RandomLevelGenerator::extraMarblePrefab},
                   eng::Field{"goldBlockPrefab", &RandomLevelGenerator::goldBlockPrefab},
                   eng::Field{"bombBlockPrefab", &RandomLevelGenerator::bombBlockPrefab},
                   eng::Field{"coinMultiBlockPrefab", &RandomLevelGenerator::coinMultiBlockPrefab},
                   eng::Field{"levelLoader", &RandomLevelGenerator::levelLoader},
                   eng::Field{"antagonistCount", &RandomLevelGenerator::antagonistCount},
                   eng::Field{"cannonCount", &RandomLevelGenerator::cannonCount},
                   eng::Field{"spawnPoints", &RandomLevelGenerator::spawnPoints},
                   eng::Field{"coinPatternFolder", &RandomLevelGenerator::coinPatternFolder},
                   eng::Field{"coinPatternCount", &RandomLevelGenerator::coinPatternCount}};

    // Built state.
    std::vector<int> hurdlesStoredPos;
    bool useMovingBlocker = false, useSquareColorBlocks = false, useLineBlocks = false, useAntagonist = false,
         useFallingSpike = false, useBombDoubler = false, useCannon = false, useBreakableRocks = false;

    // What it builds with: the grid builder's object (every built object becomes its child), the snapshot
    // writer, the content whose templates it places, the level tables that number the waves, the seed.
    void Bind(GridManager& grid, SaveLoadSystem& saver, eng::Content& content, const LevelTablesView& tables,
              std::uint64_t seed);

    // Clears the container and places the hurdles and hazards of the current switches; no file.
    void LevelGenerator();
    // Builds and saves the waves of the level `level` (the argument is not used), numbered by the tables.
    // Returns the files written; none for a level no band holds.
    std::vector<std::filesystem::path> RandomLevel(int levelNum, const std::filesystem::path& outDir);
    // Builds and saves every wave of every band; returns the files written, in wave order.
    std::vector<std::filesystem::path> GenerateAutoLevels(const std::filesystem::path& outDir);
    // Places `coinCount` single coins at free points 0 to 24.
    void GenerateCoins(int coinCount);

    void ResetLevel();
    void CreateLevel();
    void GenerateLowSideLevel(int hurdleNum);
    void GenerateAntagonist();
    void GenerateFallingSpikes();
    void GenerateCannon();
    void GenerateBombDoubler();
    void GenerateSpeedBooster();
    void GenerateExtraMarbles();
    void AssignColorAndTag(eng::GameObject& hurdleBlock);
    void CoinLayouting(int childNum);
    // The cells of coin pattern file `coinNum`; throws GenerationError naming the file and line.
    std::vector<std::vector<int>> ReadFile(int coinNum) const;

    // Object kinds left out because their templates do not exist, with how often they were asked for.
    const std::map<std::string, int>& skippedKinds() const { return skipped_; }
    // A template name as a resource path ("Cannon" is "Prefabs/Cannon").
    static std::string Resource(const std::string& name);
    // The band holding `level`, or null.
    const LevelLoader* BandOf(int level) const;
    // The wave seed: each wave has its own, so editing one band leaves every other band's files alone.
    static std::uint64_t WaveSeed(std::uint64_t seed, int wave) {
        return seed * 0x9E3779B97F4A7C15ULL + std::uint64_t(wave);
    }

  private:
    void CopySwitches(const LevelLoader& band);
    void BuildWave(const LevelLoader& band, int levelNumber, int waveIndex, int layout);
    std::filesystem::path SaveWave(int wave, const std::filesystem::path& outDir);
    // A free point among [from, to], recorded as taken; throws when the range is full.
    int DrawFree(int from, int to, const char* what);
    bool IsTaken(int point) const;
    // Whether a kind's template exists; a missing one is counted in skippedKinds.
    bool Available(const std::string& templatePath, const char* kind);
    // A copy of the template at spawn point `point`, under the container.
    eng::GameObject* Place(const std::string& templatePath, int point);

    GridManager* grid_ = nullptr;
    SaveLoadSystem* saver_ = nullptr;
    eng::Content* content_ = nullptr;
    std::vector<LevelDataBase> levelDB_;
    std::vector<SubLevelCountDB> subLevelCountDB_;
    MovesDB movesDB_;
    std::uint64_t seed_ = 1;
    int buildingLevel_ = 0;
    std::map<std::string, int> skipped_;
};

}  // namespace ps
