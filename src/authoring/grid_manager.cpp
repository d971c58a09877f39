/*
 * Reads a layout file, picks one of its variants and fills it with copies of the brick templates
 * placed under this object. CreateLevel runs the steps in an order they depend on: reset the
 * lists, choose and perhaps mirror the variant, draw the special cells, colour the letters around
 * those cells, then place everything. The steps hand results on through member arrays, with cell
 * numbers for the specials and letter numbers for colours and tags. AssignBrickNumAndBool has to
 * come before the build, because the counts start at 0 and the flags at false.
 */
#include "authoring/grid_manager.h"

#include "authoring/formation_colouring.h"
#include "authoring/layout_file.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/sprite_renderer.h"
#include "rules/colours.h"

namespace ps {

int GridManager::LetterNumber(char cell) {
    static constexpr std::string_view kLetters = "FILNPTUVWXYZ";
    auto at = kLetters.find(cell);
    return at == std::string_view::npos ? -1 : int(at);
}

void GridManager::Awake() {
    if (buildOnCreate) CreateLevel(level);
}

// Multiplies the sprite's width by the template's own scale, so a sprite 0.5 wide at scale 2 gives
// 1. Without a sprite the scale alone is used, and without a template 1.
float GridManager::TileSize() const {
    const eng::GameObject* b = block.get();
    if (b == nullptr) return 1;
    const auto* renderer = b->GetComponentInChildren<eng::SpriteRenderer>(true);
    if (renderer == nullptr || !renderer->sprite) return b->transform().localScale().x;
    return renderer->sprite.size().x * b->transform().localScale().x;
}

// The counts steer the drawing of cells, the flags whether those cells receive a special. A count
// with its flag off still takes cells out of the pool, and they get ordinary bricks.
void GridManager::AssignBrickNumAndBool(int goldBlockNum, int bombBlockNum, int coinMultiBlockNum,
                                        bool useGoldBlock, bool useBombBlock, bool useCoinMultiBlock) {
    _goldBlockNum = goldBlockNum;
    _bombBlockNum = bombBlockNum;
    _coinMultiBlockNum = coinMultiBlockNum;
    _useGoldBlock = useGoldBlock;
    _useBombBlock = useBombBlock;
    _useCoinMultiBlock = useCoinMultiBlock;
    eng::Debug::Log("gold num: " + std::to_string(_goldBlockNum));
}

// Relative names are looked up under the content folder; absolute ones pass unchanged.
std::string GridManager::ResolvePath(const std::string& file) {
    std::filesystem::path p(file);
    return p.is_absolute() ? file : (eng::Paths::content() / p).string();
}

std::vector<std::vector<std::string>> GridManager::ReadFile(const std::string& file) {
    std::string path = ResolvePath(file);
    auto text = eng::Files::ReadText(path);
    if (!text) throw std::runtime_error(path + ": the layout file cannot be read");
    std::vector<LayoutVariant> variants = ParseLayout(*text);
    if (variants.empty())
        throw std::runtime_error(path + ": no layout in the file (it has no line with cells)");
    // Checks every variant, not just the one to be built, so a bad layout fails on every seed
    // instead of on a few.
    for (std::size_t i = 0; i < variants.size(); ++i)
        if (auto problem = LayoutVariantProblem(variants[i]))
            throw std::runtime_error(path + ": layout " + std::to_string(i + 1) + ": " + *problem);
    return variants;
}

// A letter marked in randomBlockID keeps its stored colour, so the marks are cleared with the
// colours and tags they stand for.
void GridManager::AssignListsAndArrays() {
    blockID.clear();
    goldBlockPos = bombBlockPos = coinBlockPos = {};
    randomBlockID = {};
    tempColor = {};
    tempTag = {};
    blockColor.clear();
    blockTag.clear();
    // Both lists are filled in step, so one colour index finds the matching colour and tag.
    for (const auto& colour : kBrickColours) {
        blockColor.push_back(colour.drawn);
        blockTag.emplace_back(colour.tag);
    }
}

void GridManager::AddSpecialBrickPos(int _mapX, int _mapY, const LayoutVariant* rows) {
    // Widened before multiplying, because the sizes are not checked until the next statement and
    // an int product could overflow.
    long long cells = (long long)_mapX * _mapY;
    if (_mapX < 0 || _mapY < 0 || _mapX > kMaxLayoutWidth || _mapY > kMaxLayoutHeight)
        throw std::length_error("a layout of " + std::to_string(_mapX) + " by " + std::to_string(_mapY) +
                                " cells is outside " + std::to_string(kMaxLayoutWidth) + " by " +
                                std::to_string(kMaxLayoutHeight));
    blockID.clear();
    blockID.reserve(std::size_t(cells));
    // On a brick, never in a gap: a special in a gap would add a brick to the wave, and how many the
    // colours must clear would turn on where it fell.
    auto holdsBrick = [&](int i) {
        if (rows == nullptr) return true;
        // Turns a reading-order number back into row and column: at width 10, cell 23 is row 2,
        // column 3.
        const std::string& row = (*rows)[std::size_t(i / _mapX)];
        return std::size_t(i % _mapX) < row.size() && LetterNumber(row[std::size_t(i % _mapX)]) >= 0;
    };
    for (int i = 0; i < int(cells); ++i)
        if (holdsBrick(i)) blockID.push_back(i);
    eng::Debug::Log("blockID length: " + std::to_string(blockID.size()));
    auto draw = [&](int count, std::array<int, 3>& into, const char* log) {
        // Stops at three because each position array holds three, and earlier when no brick cell
        // is left.
        for (int n = 0; n < count && n < 3 && !blockID.empty(); ++n) {
            int at = eng::Random::Range(0, int(blockID.size()));
            into[std::size_t(n)] = blockID[std::size_t(at)];
            // Removing the cell keeps later draws, of this kind or another, from landing on it
            // again.
            blockID.erase(blockID.begin() + at);
            eng::Debug::Log(log + std::to_string(into[std::size_t(n)]));
        }
    };
    // All three kinds share one pool and one random sequence, so changing this order changes the
    // formation a seed gives.
    draw(_goldBlockNum, goldBlockPos, "gold pos :");
    draw(_bombBlockNum, bombBlockPos, "bomb pos :");
    draw(_coinMultiBlockNum, coinBlockPos, "coin pos :");
}

eng::GameObject* GridManager::PlaceCopy(const eng::GameObject& original, eng::Vec3 position) {
    return world().Instantiate(original, position, original.transform().localRotation(), &transform());
}

// Rows count downwards while world y grows upwards. With tile 0.5 and a start of (-1, 4), x 3 and
// y 2 land at (0.5, 3). tile_ has to be set beforehand, as CreateLevel does.
void GridManager::PlaceTiles(char blockType, int x, int y, eng::Vec3 worldStart) {
    int letter = LetterNumber(blockType);
    if (letter < 0 || !block) return;
    eng::Vec3 at{worldStart.x + tile_ * float(x), worldStart.y - tile_ * float(y), 0};
    if (eng::GameObject* copy = PlaceCopy(*block, at)) AssignColorAndTag(*copy, letter);
}

void GridManager::AssignColorAndTag(eng::GameObject& assignedBlock, int assignedBlockID) {
    if (assignedBlock.transform().parent() != &transform()) assignedBlock.transform().SetParent(&transform());
    auto id = std::size_t(assignedBlockID);
    // A letter without a mark takes the next colour of the cycle, and its later cells reuse it.
    // CreateLevel marks the variant's letters first, so its bricks skip this branch. blockColor
    // and blockTag must already be filled.
    if (randomBlockID[id] == 0) {
        tempColor[id] = blockColor[std::size_t(increasingColorID)];
        tempTag[id] = blockTag[std::size_t(increasingColorID)];
        randomBlockID[id] = 1;
        increasingColorID = (increasingColorID + 1) % 4;
    }
    if (auto* renderer = assignedBlock.GetComponentInChildren<eng::SpriteRenderer>(true))
        renderer->color = tempColor[id];
    // The tag must agree with the colour drawn: Autoplayer::PlanShot works out a brick's colour
    // from its tag.
    assignedBlock.tag = tempTag[id];
}

void GridManager::CreateLevel(int LevelNum) {
    if (LevelNum < 0 || std::size_t(LevelNum) >= textFilePath.size())
        throw std::out_of_range("layout file number " + std::to_string(LevelNum) +
                                " is outside textFilePath (" + std::to_string(textFilePath.size()) +
                                " files)");
    auto variants = ReadFile(textFilePath[std::size_t(LevelNum)]);
    // Comes after the file number and contents are checked, so a throw there leaves the previous
    // lists untouched. It also fills blockColor and blockTag, which the colouring below indexes.
    AssignListsAndArrays();
    // Only variants that can be as covered as the file's typical one, so a seed changes the picture
    // more than the difficulty.
    const int cover = TypicalCoverDepth(variants);
    std::vector<std::size_t> near = VariantsNearCover(variants, cover);
    // A copy, since mirroring may replace it. The list has an entry because ReadFile throws when a
    // file has no variants.
    LayoutVariant rows = variants[near[std::size_t(eng::Random::Range(0, int(near.size())))]];
    // Mirrored before the specials are drawn, so their cell numbers refer to the picture that is
    // built.
    if (eng::Random::Range(0, 2) == 1) rows = Mirrored(rows);
    int width = rows.empty() ? 0 : int(rows.front().size());
    int height = int(rows.size());
    if (width == 0) height = 0;
    tile_ = TileSize();
    eng::Vec3 origin = transform().position();
    // The centre of the leftmost cell, which centres the row on the object: width 4 and tile 0.5
    // around x 0 give -0.75, -0.25, 0.25 and 0.75.
    eng::Vec3 start{origin.x + tile_ / 2 - tile_ * float(width) / 2, origin.y, 0};
    AddSpecialBrickPos(width, height, &rows);
    // Looks at the first `count` entries alone, because unused ones hold 0, which is also the
    // number of the top left cell.
    auto chosen = [](bool use, int count, const std::array<int, 3>& cells, int i) {
        if (!use) return false;
        for (int n = 0; n < count && n < 3; ++n)
            if (cells[std::size_t(n)] == i) return true;
        return false;
    };
    // Gathers just the kinds switched on, as CoverColouring treats each listed cell as a blocker
    // for every colour.
    std::vector<int> specialCells;
    for (int cell = 0; cell < width * height; ++cell)
        if (chosen(_useGoldBlock, _goldBlockNum, goldBlockPos, cell) ||
            chosen(_useBombBlock, _bombBlockNum, bombBlockPos, cell) ||
            chosen(_useCoinMultiBlock, _coinMultiBlockNum, coinBlockPos, cell))
            specialCells.push_back(cell);
    LetterColours colours = CoverColouring(rows, specialCells, cover);
    // Hands the chosen colours to AssignColorAndTag by filling its tables and setting the marks;
    // letters at -1 are not in the variant.
    for (std::size_t letter = 0; letter < colours.size(); ++letter)
        if (int colour = colours[letter]; colour >= 0) {
            tempColor[letter] = blockColor[std::size_t(colour)];
            tempTag[letter] = blockTag[std::size_t(colour)];
            randomBlockID[letter] = 1;
        }
    int i = 0;
    for (int k = 0; k < height; ++k) {
        const std::string& row = rows[std::size_t(k)];
        // Advancing i in the loop header keeps it equal to k * width + l even when a special cell
        // skips the rest of the body.
        for (int l = 0; l < width; ++l, ++i) {
            const eng::GameObject* special = nullptr;
            if (chosen(_useGoldBlock, _goldBlockNum, goldBlockPos, i))
                special = goldBlockGO.get();
            else if (chosen(_useBombBlock, _bombBlockNum, bombBlockPos, i))
                special = bombBlockGO.get();
            else if (chosen(_useCoinMultiBlock, _coinMultiBlockNum, coinBlockPos, i))
                special = coinMultiBlockGO.get();
            // A kind whose template is not set falls through here, and the cell gets its colour
            // brick.
            if (special != nullptr) {
                PlaceCopy(*special, {start.x + tile_ * float(l), start.y - tile_ * float(k), 0});
                continue;
            }
            char cell = std::size_t(l) < row.size() ? row[std::size_t(l)] : '.';
            PlaceTiles(cell, l, k, start);
        }
    }
}

}  // namespace ps
