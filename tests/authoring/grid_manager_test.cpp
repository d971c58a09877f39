#include "authoring/grid_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/sprite_renderer.h"

namespace ps {
namespace {

// A grid builder over brick templates made in code; layouts are written to a temporary folder.
class GridManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps tests that run at the same time in separate processes out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() / ("grid-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // 60 pixels at 100 pixels per unit give the 0.6 that the position checks count in.
        eng::SpriteLibrary::Shared().Define("GridTestTile", eng::Image(60, 60), 100);  // 0.6 units wide
        brick = MakeTemplate("Brick", "Untagged");
        gold = MakeTemplate("GoldPiggy", "Gold");
        bomb = MakeTemplate("BombBlock", "Bomb");
        coin = MakeTemplate("CoinMultiplier", "Multiplier");
        gridObject = world.CreateObject("GridManager");
        // The object stays inactive until the templates are set, so the component does not become
        // active half configured. With buildOnCreate off, each test decides when to build.
        gridObject->SetActive(false);
        grid = gridObject->AddComponent<GridManager>();
        grid->buildOnCreate = false;
        // The grid gets plain pointers. The fixture keeps ownership, so the templates have to stay
        // alive for as long as a test builds.
        grid->block = brick.get();
        grid->goldBlockGO = gold.get();
        grid->bombBlockGO = bomb.get();
        grid->coinMultiBlockGO = coin.get();
        gridObject->SetActive(true);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<eng::GameObject> MakeTemplate(const char* name, const char* tag) {
        auto t = std::make_unique<eng::GameObject>(name);
        t->tag = tag;
        t->AddComponent<eng::SpriteRenderer>()->sprite = eng::SpriteLibrary::Shared().Get("GridTestTile");
        return t;
    }
    // Writes a layout whose variants are joined with CR LF, and makes it file number 0.
    void Layout(const std::vector<std::string>& variants) {
        std::string text;
        for (std::size_t i = 0; i < variants.size(); ++i)
            text += (i ? "\r\n" : "") + variants[i];
        auto path = dir / "layout.txt";
        std::ofstream(path, std::ios::binary) << text;
        grid->textFilePath = {path.string()};
    }
    // Takes the built formation away, so the next build starts from nothing.
    void Clear() {
        for (eng::Transform* t : std::vector(gridObject->transform().children()))
            world.DestroyImmediate(t->gameObject());
    }
    struct Cell {
        std::string name, tag;
        eng::Color color;
        eng::Vec3 position;
    };
    std::vector<Cell> Built() {
        std::vector<Cell> out;
        for (eng::Transform* t : gridObject->transform().children()) {
            auto* o = t->gameObject();
            out.push_back({o->name, o->tag, o->GetComponent<eng::SpriteRenderer>()->color, t->position()});
        }
        return out;
    }

    std::filesystem::path dir;
    eng::World world;
    std::unique_ptr<eng::GameObject> brick, gold, bomb, coin;
    eng::GameObject* gridObject = nullptr;
    GridManager* grid = nullptr;
};

TEST_F(GridManagerTest, EachLetterTakesOneColourAndTheColoursKeepTheCyclesCounts) {
    // Bricks per colour, fewest first.
    auto colourCounts = [&] {
        std::map<std::string, int> tags;
        for (auto& c : Built())
            ++tags[c.tag];
        std::vector<int> counts;
        for (auto& [tag, count] : tags)
            counts.push_back(count);
        std::sort(counts.begin(), counts.end());
        return counts;
    };
    // Six one-cell letters: two colours get two, two get one, whatever the seed.
    Layout({"FILNPT"});
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::InitState(seed);
        Clear();
        grid->CreateLevel(0);
        EXPECT_EQ(colourCounts(), (std::vector<int>{1, 1, 2, 2})) << "seed " << seed;
    }
    // F, I and L take three colours, each for the whole letter (in a mirror or not).
    Clear();
    Layout({"FF.I ..LI"});
    grid->CreateLevel(0);
    EXPECT_EQ(colourCounts(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(Built().at(1).name, "Brick(Clone)");
}

TEST_F(GridManagerTest, AVariantFarFromTheFilesTypicalCoverIsNeverBuilt) {
    // Four letters take four colours, so only the variant decides the cover: the bottom row covers three
    // bricks in the first variant, none in the second and third (the median), which are built.
    Layout({"FIL. NNNN", "FILN ....", "FILN ...."});
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::Random::InitState(seed);
        Clear();
        grid->CreateLevel(0);
        EXPECT_EQ(Built().size(), 4u) << "seed " << seed << " built the covered variant";
    }
}

TEST_F(GridManagerTest, TilesAreCentredOnTheGridAndHangDown) {
    Layout({"F...I ..... ..... ....L"});
    // Moved before the build and away from the origin, so the checks below also show that bricks
    // are placed relative to the grid.
    gridObject->transform().SetPosition({1, 2, 0});
    grid->CreateLevel(0);
    auto cells = Built();
    ASSERT_EQ(cells.size(), 3u);
    // Column c of five lies at (c - 2) * 0.6 from the grid, so the outer columns are 1.2 to either
    // side. Rows are not centred: row 3 hangs 3 * 0.6 = 1.8 below the grid's own height.
    EXPECT_NEAR(cells[0].position.x, 1 - 1.2f, 1e-5f);
    EXPECT_NEAR(cells[1].position.x, 1 + 1.2f, 1e-5f);
    EXPECT_NEAR(cells[2].position.y, 2 - 1.8f, 1e-5f);
    EXPECT_NEAR(grid->TileSize(), 0.6f, 1e-6f);
}

TEST_F(GridManagerTest, SpecialBricksReplaceDrawnBricksNeverEmptyCells) {
    // Ten bricks around a row of gaps: two gold piggies take two of the bricks, on every seed.
    Layout({"FFFFF ..... FFFFF"});
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::InitState(seed);
        Clear();
        grid->AssignBrickNumAndBool(2, 0, 0, true, false, false);
        grid->CreateLevel(0);
        int goldCount = 0, bricks = 0;
        for (auto& c : Built())
            (c.tag == "Gold" ? goldCount : bricks)++;
        EXPECT_EQ(goldCount, 2) << "seed " << seed;
        EXPECT_EQ(bricks, 8) << "seed " << seed;
        EXPECT_NE(grid->goldBlockPos[0], grid->goldBlockPos[1]);
        for (int n = 0; n < 2; ++n)
            EXPECT_TRUE(grid->goldBlockPos[std::size_t(n)] < 5 || grid->goldBlockPos[std::size_t(n)] >= 10)
                << "seed " << seed << ": a piggy in the gap row, cell " << grid->goldBlockPos[std::size_t(n)];
    }

    // Cells are drawn for kinds that are not used, and the layout keeps them.
    Clear();
    Layout({"FFFFF"});
    grid->AssignBrickNumAndBool(0, 3, 0, false, false, false);
    grid->CreateLevel(0);
    EXPECT_EQ(Built().size(), 5u);
    EXPECT_EQ(grid->blockID.size(), 2u) << "three of the 5 bricks were drawn for bombs";
}

TEST_F(GridManagerTest, OnlyTheTwelveUpperCaseLettersAreBricks) {
    Layout({"f1X.Z?"});
    grid->CreateLevel(0);
    // Only X and Z count. The lower-case letter, the digit and the question mark have no letter
    // number and stay empty like the dot.
    EXPECT_EQ(Built().size(), 2u);
    EXPECT_EQ(GridManager::LetterNumber('X'), 9);
    EXPECT_EQ(GridManager::LetterNumber('f'), -1);
}

TEST_F(GridManagerTest, ALineBreakAtTheEndOrAnEmptyLineIsNoVariant) {
    Layout({"FF", "", "II", ""});  // "FF\r\n\r\nII\r\n"
    std::map<std::size_t, int> seen;
    for (int run = 0; run < 60; ++run) {
        eng::Random::InitState(std::uint64_t(run));
        grid->CreateLevel(0);
        seen[Built().size()]++;
        Clear();
    }
    EXPECT_EQ(seen[2], 60) << "every build draws one of the two layouts";
    EXPECT_EQ(GridManager::ReadFile(grid->textFilePath[0]).size(), 2u);
}

TEST_F(GridManagerTest, AFileWithoutALayoutOrWithAnOversizedOneStopsTheBuild) {
    struct Case {
        const char* name;
        std::vector<std::string> variants;
        const char* message;
    };
    const std::string wide(50000, 'F');
    const std::string tall = [] {
        std::string rows = "F";
        for (int k = 0; k < 300; ++k)
            rows += " F";
        return rows;
    }();
    // Messages count layouts from 1. In the wide case the good layout comes first and nothing is
    // seeded, so the size check has to cover each variant and not just the one drawn.
    for (const Case& c : {Case{"empty", {}, "no layout"}, Case{"only line breaks", {"", "", ""}, "no layout"},
                          Case{"50000 wide", {"FF", wide}, "layout 2: a first row of 50000 cells"},
                          Case{"301 rows", {tall}, "layout 1: 301 rows"}}) {
        SCOPED_TRACE(c.name);
        Layout(c.variants);
        try {
            grid->CreateLevel(0);
            ADD_FAILURE() << "built";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("layout.txt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The error has to come before the first brick is made, so a refused file leaves no
        // partial level behind.
        EXPECT_TRUE(Built().empty());
    }
    // The cell count of a size past the bounds would not fit an int.
    EXPECT_THROW(grid->AddSpecialBrickPos(50000, 50000), std::length_error);
    // A negative size is refused with the same exception as one that is too large.
    EXPECT_THROW(grid->AddSpecialBrickPos(-1, 4), std::length_error);
}

TEST_F(GridManagerTest, AMissingFileOrNumberStopsTheBuild) {
    grid->textFilePath = {(dir / "none.txt").string()};
    EXPECT_THROW(grid->CreateLevel(0), std::runtime_error);
    // The list holds a single file, so number 3 is past its end. That is a different exception
    // type from the unreadable file above, and neither derives from the other.
    EXPECT_THROW(grid->CreateLevel(3), std::out_of_range);
    EXPECT_TRUE(Built().empty());
}

TEST_F(GridManagerTest, ReadFileSplitsLinesAtCrLfAndRowsAtSpaces) {
    Layout({"AB CD", " E"});
    auto variants = GridManager::ReadFile(grid->textFilePath[0]);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0], (std::vector<std::string>{"AB", "CD"}));
    EXPECT_EQ(variants[1], (std::vector<std::string>{"", "E"}))
        << "no trimming: a leading space gives an empty row";
}

}  // namespace
}  // namespace ps
