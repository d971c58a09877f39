/*
 * Waves are built in the scene under the grid's transform and then saved from there as snapshot
 * files. For each level of each band, the band's switches are copied, the random generator is
 * seeded anew per wave, the grid is emptied and refilled, and the result is written out. Obstacles
 * and pickups stand on numbered spawn points, and `hurdlesStoredPos` records the points already
 * used so that random draws avoid them. Since all draws come from one shared random sequence,
 * changing the order or number of draws changes the rest of the wave.
 */
#include "random_level_generator.h"

#include <algorithm>
#include <charconv>

#include "authoring/grid_manager.h"
#include "field/hurdle_group.h"
#include "field/save_load_system.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "rules/wave_files.h"

namespace ps {
namespace {

// Spawn point ranges, by index.
constexpr int kLowSideFirst = 0, kLowSideLast = 9;
// Both ends of these ranges are inclusive, so antagonists and cannons have four points each.
constexpr int kAntagonistFirst = 10, kAntagonistLast = 13;
constexpr int kCannonFirst = 14, kCannonLast = 17;
constexpr int kSpikePoint = 18;
constexpr int kSingleCoinLast = 24;
// The starts lie 18 points apart, so a first pattern of more than 18 cells reaches into the points
// of the second.
constexpr int kFirstPatternStart = 39, kSecondPatternStart = 57;

}  // namespace

// A bare name is looked up under "Prefabs/", while a name that already has a slash is used as it
// is: "Rock" becomes "Prefabs/Rock".
std::string RandomLevelGenerator::Resource(const std::string& name) {
    return name.find('/') == std::string::npos ? "Prefabs/" + name : name;
}

// The grid, saver and content are kept as pointers, so they must outlive the generator's use of
// them, and Bind has to come before any generating call.
void RandomLevelGenerator::Bind(GridManager& grid, SaveLoadSystem& saver, eng::Content& content,
                                const LevelTablesView& tables, std::uint64_t seed) {
    grid_ = &grid;
    saver_ = &saver;
    content_ = &content;
    levelDB_ = tables.levelDB;
    subLevelCountDB_ = tables.subLevelCountDB;
    movesDB_ = tables.movesDB;
    seed_ = seed;
}

// The first band that contains the level wins if bands overlap. The pointer refers into
// `levelLoader`, so that list must not change while it is in use.
const RandomLevelGenerator::LevelLoader* RandomLevelGenerator::BandOf(int levelNumber) const {
    for (const LevelLoader& band : levelLoader)
        if (band.Contains(levelNumber)) return &band;
    return nullptr;
}

void RandomLevelGenerator::CopySwitches(const LevelLoader& band) {
    useMovingBlocker = band._useMovingBlocker;
    useSquareColorBlocks = band._useSquareColorBlocks;
    useLineBlocks = band._useLineBlocks;
    useAntagonist = band._useAntagonist;
    useFallingSpike = band._useFallingSpike;
    useBombDoubler = band._useBombDoubler;
    useCannon = band._useCannon;
    useBreakableRocks = band._useBreakableRocks;
}

bool RandomLevelGenerator::IsTaken(int point) const {
    return std::find(hurdlesStoredPos.begin(), hurdlesStoredPos.end(), point) != hurdlesStoredPos.end();
}

// Draws among the free points only, instead of retrying until one fits, so a successful call makes
// exactly one random draw. With 3 and 7 taken in 0 to 9, eight points are left, and a draw of 3
// picks point 4. The point is marked as taken before it is returned.
int RandomLevelGenerator::DrawFree(int from, int to, const char* what) {
    // A short spawn point list narrows the range; if nothing remains of it, the call ends in the
    // error below.
    to = std::min(to, int(spawnPoints.size()) - 1);
    std::vector<int> free;
    for (int k = from; k <= to; ++k)
        if (!IsTaken(k)) free.push_back(k);
    if (free.empty()) {
        const LevelLoader* band = BandOf(buildingLevel_);
        throw GenerationError("level " + std::to_string(buildingLevel_) + " (band " +
                              (band ? std::to_string(band->minLevel) + "-" + std::to_string(band->maxLevel)
                                    : std::string("none")) +
                              "): no free spawn point left in " + std::to_string(from) + " to " +
                              std::to_string(to) + " for " + what);
    }
    int point = free[std::size_t(eng::Random::Range(0, int(free.size())))];
    hurdlesStoredPos.push_back(point);
    return point;
}

// Callers ask this before they draw a point or place anything. Each refusal is counted in
// `skipped_` under the kind, with the path added when a name was given.
bool RandomLevelGenerator::Available(const std::string& templatePath, const char* kind) {
    std::string path = Resource(templatePath);
    if (!templatePath.empty() && content_->TemplateExists(path)) return true;
    // Nothing is drawn for a missing kind, so the rest of the wave stays as it would be without it.
    ++skipped_[std::string(kind) + (templatePath.empty() ? "" : " (" + path + ")")];
    return false;
}

// The copy keeps the template's own rotation and becomes a child of the grid, which is what lets
// ResetLevel remove it and SaveWave include it. A point outside the list throws std::out_of_range.
eng::GameObject* RandomLevelGenerator::Place(const std::string& templatePath, int point) {
    const eng::GameObject& original = content_->Template(Resource(templatePath));
    eng::Vec2 at = spawnPoints.at(std::size_t(point));
    return world().Instantiate(original, {at.x, at.y, 0}, original.transform().localRotation(),
                               &grid_->transform());
}

// The loop ends only because each immediate destroy lowers the child count; a deferred destroy
// would keep it running forever.
void RandomLevelGenerator::ResetLevel() {
    eng::Transform& container = grid_->transform();
    while (container.childCount() > 0)
        world().DestroyImmediate(container.GetChild(container.childCount() - 1)->gameObject());
}

// Clearing the taken points happens here alone, and BuildWave calls this for a level's first wave,
// so later waves of the level still draw around the points used before them. The five low-side
// calls need at most five of the ten points in their range.
void RandomLevelGenerator::CreateLevel() {
    hurdlesStoredPos.clear();
    if (useMovingBlocker) {
        GenerateLowSideLevel(3);
        GenerateLowSideLevel(5);
    }
    if (useSquareColorBlocks) GenerateLowSideLevel(4);
    if (useLineBlocks) GenerateLowSideLevel(2);
    if (useBreakableRocks) GenerateLowSideLevel(1);
    if (useAntagonist)
        for (int n = 0; n < antagonistCount; ++n)
            GenerateAntagonist();
    if (useFallingSpike) GenerateFallingSpikes();
    if (useCannon)
        for (int n = 0; n < cannonCount; ++n)
            GenerateCannon();
}

void RandomLevelGenerator::LevelGenerator() {
    ResetLevel();
    CreateLevel();
}

// `hurdleNum` indexes both the template list and `kKinds`, so it must lie between 0 and 5. A
// number past the end of the template list gives an empty name, which counts as a missing kind.
void RandomLevelGenerator::GenerateLowSideLevel(int hurdleNum) {
    static constexpr const char* kKinds[] = {
        "bomb doubler",   "breakable rock",          "line of hurdle bricks",
        "moving blocker", "square of hurdle bricks", "moving blocker"};
    std::string name =
        std::size_t(hurdleNum) < hurdlePrefabs.size() ? hurdlePrefabs[std::size_t(hurdleNum)] : "";
    if (!Available(name, kKinds[hurdleNum])) return;
    eng::GameObject* copy = Place(name, DrawFree(kLowSideFirst, kLowSideLast, kKinds[hurdleNum]));
    // Only the two kinds made of hurdle bricks, the line and the square, are coloured.
    if (hurdleNum == 2 || hurdleNum == 4) AssignColorAndTag(*copy);
}

void RandomLevelGenerator::AssignColorAndTag(eng::GameObject& hurdleBlock) {
    // The authoring view tints with the plain colours; play colours the group again when it starts.
    if (!ps::AssignColorAndTag(hurdleBlock, &BrickColourInfo::developmentTint))
        throw GenerationError(hurdleBlock.name +
                              ": a hurdle group has more than four children and cannot be coloured");
}

void RandomLevelGenerator::GenerateAntagonist() {
    if (!Available(antagonistPrefab, "antagonist")) return;
    Place(antagonistPrefab, DrawFree(kAntagonistFirst, kAntagonistLast, "antagonist"));
}

void RandomLevelGenerator::GenerateFallingSpikes() {
    if (Available(fallingSpikePrefab, "falling spikes")) Place(fallingSpikePrefab, kSpikePoint);
}

void RandomLevelGenerator::GenerateCannon() {
    // Both templates are checked before either is placed, so a cannon never appears without its
    // left-hand partner.
    if (!Available(cannonPrefab, "cannon") || !Available(leftCannonPrefab, "left-hand cannon")) return;
    Place(cannonPrefab, DrawFree(kCannonFirst, kCannonLast, "cannon"));
    // The left-hand cannon tries the antagonists' points first, then the cannons'.
    bool antagonistFree = false;
    for (int k = kAntagonistFirst; k <= kAntagonistLast; ++k)
        antagonistFree = antagonistFree || !IsTaken(k);
    // With four antagonists in place, points 10 to 13 are full and each pair takes two of the four
    // cannon points, so two pairs fit and a third makes DrawFree throw.
    int point = antagonistFree ? DrawFree(kAntagonistFirst, kAntagonistLast, "left-hand cannon")
                               : DrawFree(kCannonFirst, kCannonLast, "left-hand cannon");
    Place(leftCannonPrefab, point);
}

void RandomLevelGenerator::GenerateBombDoubler() {
    std::string name = hurdlePrefabs.empty() ? "" : hurdlePrefabs[0];
    if (Available(name, "bomb doubler"))
        Place(name, DrawFree(0, int(spawnPoints.size()) - 1, "bomb doubler"));
}

void RandomLevelGenerator::GenerateSpeedBooster() {
    if (Available(speedBoosterPrefab, "speed booster"))
        Place(speedBoosterPrefab, DrawFree(0, int(spawnPoints.size()) - 1, "speed booster"));
}

void RandomLevelGenerator::GenerateExtraMarbles() {
    if (Available(extraMarblePrefab, "extra marbles"))
        Place(extraMarblePrefab, DrawFree(0, int(spawnPoints.size()) - 1, "extra marbles"));
}

// A count above the number of free points from 0 to 24 throws once they are used up, with the
// earlier coins already placed.
void RandomLevelGenerator::GenerateCoins(int coinCount) {
    if (!Available(coinPrefab, "coin")) return;
    for (int n = 0; n < coinCount; ++n)
        Place(coinPrefab, DrawFree(0, kSingleCoinLast, "coin"));
}

// The format is strict: rows end in "\r\n" except the last, and cells are whole numbers parted by
// one space. "1 0\r\n0 1" gives two rows of two cells. A double space makes an empty cell and a
// lone "\n" stays inside a cell, so both are refused. Rows may differ in length.
std::vector<std::vector<int>> RandomLevelGenerator::ReadFile(int coinNum) const {
    auto file = std::filesystem::path(coinPatternFolder) / ("coin" + std::to_string(coinNum) + ".txt");
    std::string name = file.string();
    auto text = eng::Files::ReadText(eng::Paths::content() / file);
    if (!text) throw GenerationError(name + ": the coin pattern file cannot be read");
    auto fail = [&](int line, const std::string& why) {
        throw GenerationError(name + ": line " + std::to_string(line) + ": " + why);
    };
    std::vector<std::vector<int>> lines;
    std::size_t from = 0;
    for (int line = 1;; ++line) {
        std::size_t end = text->find("\r\n", from);
        std::string_view row =
            std::string_view(*text).substr(from, end == std::string::npos ? std::string::npos : end - from);
        // `fail` always throws, so nothing after it runs on bad input. A closing "\r\n" leaves an
        // empty last row, which lands here, as does an empty file.
        if (row.empty())
            fail(line, end == std::string::npos ? "the file ends with a line break" : "blank line");
        std::vector<int> cells;
        std::size_t at = 0;
        for (;;) {
            std::size_t gap = row.find(' ', at);
            std::string_view cell =
                row.substr(at, gap == std::string_view::npos ? std::string_view::npos : gap - at);
            int value = 0;
            auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            if (cell.empty() || ec != std::errc() || ptr != cell.data() + cell.size())
                fail(line, "cell " + std::to_string(cells.size() + 1) + " '" + std::string(cell) +
                               "' is not a whole number");
            cells.push_back(value);
            if (gap == std::string_view::npos) break;
            at = gap + 1;
        }
        lines.push_back(std::move(cells));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    return lines;
}

// The pattern's cells are laid over consecutive spawn points, row after row. With rows of three
// cells starting at 39, the middle cell of the second row is point 39 + 3 + 1 = 43.
void RandomLevelGenerator::CoinLayouting(int childNum) {
    if (!Available(coinPrefab, "coin pattern")) return;
    // The upper bound is exclusive, so this picks a file from 1 to `coinPatternCount`. Each call
    // draws again, and both patterns of a wave can be the same.
    int n = eng::Random::Range(1, coinPatternCount + 1);
    std::vector<std::vector<int>> lines = ReadFile(n);
    int p = childNum;
    for (const std::vector<int>& line : lines) {
        for (std::size_t k = 0; k < line.size(); ++k) {
            // Any value other than 1 places nothing but still uses up its point, so zeros act as
            // gaps.
            if (line[k] != 1) continue;
            int point = p + int(k);
            if (point >= int(spawnPoints.size()))
                throw GenerationError("coin pattern " + std::to_string(n) +
                                      " runs past the last spawn point");
            Place(coinPrefab, point);
            // Recording the point keeps the pickups that BuildWave draws afterwards off the coins.
            hurdlesStoredPos.push_back(point);
        }
        p += int(line.size());
    }
}

// Only a level's first wave gets obstacles and coin patterns; pickups and bricks come with every
// wave. The pickups may take any free point, so they are drawn after the pieces that are tied to a
// range or a fixed point.
void RandomLevelGenerator::BuildWave(const LevelLoader& band, int levelNumber, int waveIndex, int layout) {
    // DrawFree names this level and its band in its error.
    buildingLevel_ = levelNumber;
    ResetLevel();
    if (waveIndex == 0) {
        CreateLevel();
        if (band.useCoin && coinPatternCount > 0) {
            CoinLayouting(kFirstPatternStart);
            CoinLayouting(kSecondPatternStart);
        }
    }
    if (band._useBombDoubler) GenerateBombDoubler();
    if (band.useSpeedBooster) GenerateSpeedBooster();
    if (band.useExtraMarble) GenerateExtraMarbles();
    grid_->AssignBrickNumAndBool(band.goldBlockNum, band.bombBlockNum, band.coinMultiBlockNum, band.goldBlock,
                                 band.bombBlock, band.coinMultiBlock);
    grid_->CreateLevel(layout);
}

std::filesystem::path RandomLevelGenerator::SaveWave(int wave, const std::filesystem::path& outDir) {
    std::filesystem::path file = outDir / SnapshotFileName(wave);
    if (!saver_->Save(*grid_->gameObject(), file.string()))
        throw GenerationError(file.string() + ": cannot be written");
    return file;
}

// The number passed in is ignored: the level built is the member `level`, which has to be set
// before the call. A level outside every band gives an empty list and no error.
std::vector<std::filesystem::path> RandomLevelGenerator::RandomLevel(int,
                                                                     const std::filesystem::path& outDir) {
    std::vector<std::filesystem::path> written;
    const LevelLoader* band = BandOf(level);
    if (band == nullptr) return written;
    auto parameters = ResolveLevel(level, {levelDB_, subLevelCountDB_, movesDB_});
    // The tables must resolve to this very level, and the sub-level count must match the band's
    // layouts, since the loop below indexes `tileType` by sub-level. For example, three sub-levels
    // from wave 12 write waves 12, 13 and 14 with layouts 0, 1 and 2 of that list.
    if (!parameters || parameters->tableLevel != level ||
        parameters->subLevelCount != int(band->tileType.size()))
        throw GenerationError("level " + std::to_string(level) + ": the level tables and the band disagree");
    CopySwitches(*band);
    for (int j = 0; j < parameters->subLevelCount; ++j) {
        int wave = parameters->firstWave + j;
        // Seeding from the wave number gives each wave its own random sequence, whatever number of
        // draws the wave before it made.
        eng::Random::InitState(WaveSeed(seed_, wave));
        BuildWave(*band, level, j, band->tileType[std::size_t(j)]);
        written.push_back(SaveWave(wave, outDir));
    }
    return written;
}

std::vector<std::filesystem::path> RandomLevelGenerator::GenerateAutoLevels(
    const std::filesystem::path& outDir) {
    std::vector<std::filesystem::path> written;
    for (const LevelLoader& band : levelLoader)
        for (int n = band.minLevel; n <= band.maxLevel; ++n) {
            // RandomLevel reads this member and not its argument, so it must be set first.
            level = n;
            auto files = RandomLevel(n, outDir);
            written.insert(written.end(), files.begin(), files.end());
        }
    ResetLevel();
    // The first written wave is loaded back into the emptied grid, so the scene ends up showing
    // that wave and not the last one built.
    if (!written.empty()) saver_->Load(*grid_->gameObject(), written.front().string());
    return written;
}

}  // namespace ps
