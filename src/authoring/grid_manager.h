// Builds a pentomino layout file into a formation of colour bricks under its object, with gold piggies,
// bomb blocks and coin multiplier blocks on randomly drawn bricks. The pentominoes' colours keep the
// colour cycle's counts, arranged so that the formation is as covered as the file's typical variant
// (formation_colouring.h).
//
// Layout files are plain text: one variant per line (lines end in "\r\n"), rows separated by single
// spaces, top row first; "." and any character other than the twelve pentomino letters is an empty cell.
// The first row sets the width; cells are numbered in reading order from 0, empty ones included.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "authoring/layout_file.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ps {

class GridManager : public eng::Component {
  public:
    // Letter numbers of the pentomino letters, alphabetical: F 0, I 1, ... Z 11; -1 for anything else.
    static int LetterNumber(char cell);

    eng::Ref<eng::GameObject> block;
    eng::Ref<eng::GameObject> goldBlockGO;
    eng::Ref<eng::GameObject> bombBlockGO;
    eng::Ref<eng::GameObject> coinMultiBlockGO;
    int level = 0;
    std::vector<std::string> textFilePath;
    bool buildOnCreate = true;  // authoring tools that drive the builder themselves switch this off

    std::array<int, 12> randomBlockID{};
    std::array<eng::Color, 12> tempColor{};
    std::array<std::string, 12> tempTag{};
    std::vector<eng::Color> blockColor;
    std::vector<std::string> blockTag;
    std::vector<int> blockID;
    std::array<int, 3> goldBlockPos{}, bombBlockPos{}, coinBlockPos{};
    int _goldBlockNum = 0, _bombBlockNum = 0, _coinMultiBlockNum = 0;
    int increasingColorID = 0;
    bool _useGoldBlock = false, _useBombBlock = false, _useCoinMultiBlock = false;

    static constexpr auto fields = std::tuple{eng::Field{"block", &GridManager::block},
                                              eng::Field{"goldBlockGO", &GridManager::goldBlockGO},
                                              eng::Field{"bombBlockGO", &GridManager::bombBlockGO},
                                              eng::Field{"coinMultiBlockGO", &GridManager::coinMultiBlockGO},
                                              eng::Field{"level", &GridManager::level},
                                              eng::Field{"textFilePath", &GridManager::textFilePath},
                                              eng::Field{"buildOnCreate", &GridManager::buildOnCreate}};

    void Awake() override;

    // The width of the brick template's sprite in world units; one cell is one tile square.
    float TileSize() const;

    void AssignBrickNumAndBool(int goldBlockNum, int bombBlockNum, int coinMultiBlockNum, bool useGoldBlock,
                               bool useBombBlock, bool useCoinMultiBlock);
    // Builds one formation from layout file number `LevelNum`. Throws std::runtime_error naming the file
    // when it cannot be read or holds no usable layout, std::out_of_range when the number is outside
    // `textFilePath`; nothing is built then.
    void CreateLevel(int LevelNum);
    void ResetLevelBlocks() { CreateLevel(level); }
    // The variants of a layout file (layout_file.h); throws std::runtime_error naming the file when it
    // cannot be read, has no variant, or a variant is larger than kMaxLayoutWidth by kMaxLayoutHeight.
    static std::vector<std::vector<std::string>> ReadFile(const std::string& file);

    // Draws the special bricks' cells among the cells of `rows` that hold a brick (every cell without
    // rows). Throws std::length_error for a size outside the layout bounds.
    void AddSpecialBrickPos(int _mapX, int _mapY, const LayoutVariant* rows = nullptr);
    void AssignListsAndArrays();
    void PlaceTiles(char blockType, int x, int y, eng::Vec3 worldStart);
    void AssignColorAndTag(eng::GameObject& assignedBlock, int assignedBlockID);

  private:
    static std::string ResolvePath(const std::string& file);
    eng::GameObject* PlaceCopy(const eng::GameObject& original, eng::Vec3 position);
    std::vector<std::string> variantRows_;
    float tile_ = 1;
};

}  // namespace ps
