/*
 * Runs the level generator on small, known level tables and checks the wave files it writes, the
 * objects it leaves in the scene and the messages of its checks. The fixture sets up four levels
 * in two bands over a temporary content folder; a test edits the bands, spawn points or prefab
 * names and calls Bind, then generates. Results are read back as text from the out folder, or as
 * spawn point numbers from the children of the grid object. The author:: checks need no
 * generation: they take the generator, the tables or a hand-made wave and return problems or a yes
 * or no.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "authoring/grid_manager.h"
#include "field/save_load_system.h"
#include "game/register_all.h"
#include "generator_check.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "random_level_generator.h"
#include "rules/level_tables_file.h"

namespace ps {
namespace {

using Band = RandomLevelGenerator::LevelLoader;

// Maps file name to whole text, so two runs can be compared with a single ==, which covers both
// the set of names and the bytes. The folder must hold readable files only, since the result of
// ReadText is dereferenced unchecked.
std::map<std::string, std::string> ReadFolder(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = *eng::Files::ReadText(e.path());
    return files;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". An empty text to look for is not meant here.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The generator over the game's own content (bricks, the hurdle and coin templates, the layout files), with
// tables, bands, spawn points and coin patterns made by each test in a temporary folder.
class LevelGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the name, hence the removal before the folder is made.
        dir = std::filesystem::temp_directory_path() / ("generator-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "out");
        std::filesystem::create_directories(dir / "content");
        // The coin patterns live under the content folder; the rest is the game's.
        for (const auto& e : std::filesystem::directory_iterator(PENTASHOT_SOURCE_CONTENT_DIR))
            if (e.path().filename() != "Levels")
                std::filesystem::create_directory_symlink(e.path(), dir / "content" / e.path().filename());
        // Levels was left out of the links above so that this is a real folder. Through a link,
        // CoinPattern would write into the game's own content.
        std::filesystem::create_directories(dir / "content/Levels/CoinText");
        RegisterAllComponents(registry);
        content = std::make_unique<eng::Content>(registry, dir / "content");
        world = std::make_unique<eng::World>(content.get());
        eng::SpriteLibrary::Of(*world).LoadDirectory(dir / "content/Sprites");
        eng::Paths::Of(*world) = {dir / "content", dir / "out", dir};
        world->SetPrintLevel(eng::LogLevel::Warning);
        saver = world->CreateObject("GameManager")->AddComponent<SaveLoadSystem>();
        gridObject = world->CreateObject("GridManager");
        // The object stays inactive until the fields are set, so GridManager is activated with
        // buildOnCreate already false and its block and layout files in place.
        gridObject->SetActive(false);
        grid = gridObject->AddComponent<GridManager>();
        grid->buildOnCreate = false;
        grid->block = &content->Template("Prefabs/RedBlock");
        grid->textFilePath = {"Layouts/layout0.txt", "Layouts/layout1.txt"};
        gridObject->SetActive(true);
        generator = world->CreateObject("RandomLevelGenerator")->AddComponent<RandomLevelGenerator>();
        generator->coinPrefab = "Coin1";
        generator->hurdlePrefabs = std::vector<std::string>(6, "HurdleBlock");
        // Ten points to a row, 0.5 apart, with rows 0.4 apart going down: point 23 lies at (-1,
        // -1.8). The last row has only five. No two points coincide, which ChildPoints relies on
        // to turn a position back into one number.
        for (int k = 0; k < 75; ++k)
            generator->spawnPoints.push_back({float(k % 10) * 0.5f - 2.5f, -1.f - float(k / 10) * 0.4f});
        // Levels 1-2 one wave each, 3-4 three waves each.
        waves = {{1, 2, 1}, {3, 4, 3}};
        levelDB = {{1, 4, 1, 3}};
        moves.moves = {10, 10, 10, 10};
        // tileType holds one layout number per wave, an index into textFilePath. Its length must
        // therefore match the wave counts above: one entry for levels 1-2, three for levels 3-4.
        generator->levelLoader = {Band{.minLevel = 1, .maxLevel = 2, .tileType = {0}},
                                  Band{.minLevel = 3,
                                       .maxLevel = 4,
                                       .useCoin = true,
                                       .tileType = {0, 1, 1},
                                       ._useBreakableRocks = true}};
        // Three coins in two lines of three cells; the CR LF between them is part of the format.
        CoinPattern(1, "0 1 1\r\n1 0 0");
        generator->coinPatternCount = 1;
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the game's content
    // behind the links stays.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces pattern n. Binary mode keeps the line breaks exactly as the test wrote them, on any
    // platform.
    void CoinPattern(int n, const std::string& text) {
        std::ofstream(dir / "content/Levels/CoinText" / ("coin" + std::to_string(n) + ".txt"),
                      std::ios::binary)
            << text;
    }
    LevelTablesView tables() const { return {levelDB, waves, moves}; }
    // The fixed default seed makes a test draw the same numbers on each run.
    void Bind(std::uint64_t seed = 1) { generator->Bind(*grid, *saver, *content, tables(), seed); }
    // Gives the spawn point numbers of the placed copies of a template, in child order. Positions
    // are compared exactly, so an object that was moved off its point adds nothing to the list.
    std::vector<int> ChildPoints(const char* name) {
        std::vector<int> points;
        for (eng::Transform* t : gridObject->transform().children()) {
            if (t->gameObject()->name != std::string(name) + "(Clone)") continue;
            eng::Vec2 at = t->position().xy();
            for (std::size_t k = 0; k < generator->spawnPoints.size(); ++k)
                if (generator->spawnPoints[k] == at) points.push_back(int(k));
        }
        return points;
    }

    std::filesystem::path dir;
    // The order of these three matters: content is built on the registry and the world on the
    // content, and members are destroyed in reverse, so the world goes first. The raw pointers
    // below refer to objects the world created.
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
    std::unique_ptr<eng::World> world;
    SaveLoadSystem* saver = nullptr;
    eng::GameObject* gridObject = nullptr;
    GridManager* grid = nullptr;
    RandomLevelGenerator* generator = nullptr;
    std::vector<SubLevelCountDB> waves;
    std::vector<LevelDataBase> levelDB;
    MovesDB moves;
};

TEST_F(LevelGeneratorTest, WavesAreNumberedByTheTablesAndOnlyFirstWavesCarryHurdlesAndCoins) {
    Bind();
    auto written = generator->GenerateAutoLevels(dir / "out");
    // Levels 1 and 2 give one wave each, levels 3 and 4 three each: 1 + 1 + 3 + 3 = 8, numbered on
    // from level to level.
    ASSERT_EQ(written.size(), 8u);
    auto files = ReadFolder(dir / "out");
    ASSERT_EQ(files.size(), 8u);
    for (int wave = 1; wave <= 8; ++wave) {
        const std::string& text = files.at("savefile" + std::to_string(wave) + ".xml");
        // Level 3 starts at wave 3 and level 4 at wave 6. Waves 1 and 2 also open their levels,
        // but their band uses neither rocks nor coins.
        bool first = wave == 3 || wave == 6;
        EXPECT_EQ(Count(text, "<prefabName>HurdleBlock</prefabName>"), first ? 1 : 0) << wave;
        EXPECT_EQ(Count(text, "<prefabName>Coin1</prefabName>"), first ? 6 : 0) << wave;  // 3 coins, twice
        EXPECT_GE(Count(text, "<prefabName>RedBlock</prefabName>"), 5) << wave;
    }
    // Level 4 on its own writes its own waves, 6 to 8, and the same bytes.
    std::filesystem::path again = dir / "again";
    std::filesystem::create_directories(again);
    // RandomLevel takes the level from this field. Levels 1 to 3 are not generated this time, so
    // equal bytes show that a level's draws do not depend on the levels before it.
    generator->level = 4;
    auto own = generator->RandomLevel(0, again);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own.front().filename(), "savefile6.xml");
    for (const auto& [name, text] : ReadFolder(again))
        EXPECT_EQ(text, files.at(name)) << name;
}

TEST_F(LevelGeneratorTest, TheSameSeedRepeatsAndABandEditChangesOnlyItsOwnFiles) {
    Bind(7);
    generator->GenerateAutoLevels(dir / "out");
    auto before = ReadFolder(dir / "out");
    // Emptied so that the comparison sees files of the second run, not leftovers of the first.
    // Bind is not called again: a run must start its random numbers afresh by itself.
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directories(dir / "out");
    generator->GenerateAutoLevels(dir / "out");
    EXPECT_EQ(ReadFolder(dir / "out"), before);

    // Band 0 covers levels 1-2, which are waves 1 and 2. Draws carried over from one level to the
    // next would let this edit reach waves 3 to 8 as well.
    generator->levelLoader[0].tileType = {1};
    generator->GenerateAutoLevels(dir / "out");
    auto after = ReadFolder(dir / "out");
    EXPECT_NE(after.at("savefile1.xml"), before.at("savefile1.xml"));
    EXPECT_NE(after.at("savefile2.xml"), before.at("savefile2.xml"));
    for (int wave = 3; wave <= 8; ++wave) {
        std::string name = "savefile" + std::to_string(wave) + ".xml";
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    }
}

TEST_F(LevelGeneratorTest, CoinPatternLinesFillConsecutiveRunsOfPoints) {
    Bind();
    generator->CoinLayouting(39);
    EXPECT_EQ(ChildPoints("Coin1"), (std::vector<int>{40, 41, 42}));
    // Coins are recorded in the same list as hurdles, as points that are taken.
    EXPECT_EQ(generator->hurdlesStoredPos, (std::vector<int>{40, 41, 42}));
}

TEST_F(LevelGeneratorTest, AFullSpawnRangeIsReportedWithBandLevelAndRange) {
    generator->spawnPoints.resize(3);
    // Together with the rock that SetUp switched on, these make four hurdles for points 0 to 2.
    // The rock is the one that finds no point, so the message names it.
    generator->levelLoader[1]._useMovingBlocker = generator->levelLoader[1]._useLineBlocks = true;
    // Coins are laid from point 39 on, which three points do not have; without them the hurdles
    // alone decide the outcome.
    generator->levelLoader[1].useCoin = false;
    Bind();
    try {
        generator->GenerateAutoLevels(dir / "out");
        FAIL() << "four hurdles cannot fit in three points";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), "level 3 (band 3-4): no free spawn point left in 0 to 2 for breakable rock");
    }
}

TEST_F(LevelGeneratorTest, BombDoublersOfALevelNeverShareAPoint) {
    generator->levelLoader[1]._useBombDoubler = true;
    generator->hurdlePrefabs[0] = "Coin1";  // a stand-in that exists in the content
    generator->levelLoader[1].useCoin = false;
    generator->levelLoader[1]._useBreakableRocks = false;
    // Four points for three doublers leave little room: three independent even draws would all
    // differ in only 4 × 3 × 2 = 24 of 64 cases.
    generator->spawnPoints.resize(4);
    Bind();
    generator->level = 3;
    std::vector<std::filesystem::path> files = generator->RandomLevel(0, dir / "out");
    ASSERT_EQ(files.size(), 3u);
    // With coins and rocks off, the list holds the doublers alone. It is read after all three
    // waves, so it spans the level and not just the last wave.
    EXPECT_EQ(generator->hurdlesStoredPos.size(), 3u);
    std::set<int> distinct(generator->hurdlesStoredPos.begin(), generator->hurdlesStoredPos.end());
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(LevelGeneratorTest, KindsWithoutATemplateAreLeftOutCountedAndDrawNothing) {
    Bind();
    generator->GenerateAutoLevels(dir / "out");
    auto without = ReadFolder(dir / "out");
    // The switches go on only after the reference run, so the counts below come from the second
    // run alone.
    generator->levelLoader[1]._useAntagonist = true;
    generator->levelLoader[1].useExtraMarble = true;
    generator->antagonistPrefab = "NoSuchAntagonist";
    generator->extraMarblePrefab = "NoSuchPickup";
    generator->GenerateAutoLevels(dir / "out");
    EXPECT_EQ(generator->skippedKinds().at("antagonist (Prefabs/NoSuchAntagonist)"), 2);  // levels 3 and 4
    EXPECT_EQ(generator->skippedKinds().at("extra marbles (Prefabs/NoSuchPickup)"), 6);   // every wave
    // The waves are those a band without the kinds gets: a template that lands later changes them then.
    EXPECT_EQ(ReadFolder(dir / "out"), without);
}

TEST_F(LevelGeneratorTest, AHurdleGroupGetsEachColourOnceAndAFifthChildIsRefused) {
    Bind();
    eng::GameObject* group = world->CreateObject("Group");
    for (int i = 0; i < 4; ++i)
        world->Instantiate(content->Template("Prefabs/HurdleBlock"), &group->transform());
    generator->AssignColorAndTag(*group);
    std::set<std::string> tags;
    for (eng::Transform* child : group->transform().children())
        tags.insert(child->gameObject()->tag);
    // Four children and four different tags in the set mean that no colour was given twice.
    EXPECT_EQ(tags, (std::set<std::string>{"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"}));
    // There are only four colours, so a fifth child could not get one of its own; the call throws
    // instead of repeating a colour.
    world->Instantiate(content->Template("Prefabs/HurdleBlock"), &group->transform());
    EXPECT_THROW(generator->AssignColorAndTag(*group), GenerationError);
}

// The game's own hurdle groups and spike spawner: placed where their switches say, each group coloured
// once per colour, and saved as one entry each (their hurdles come with the template).
TEST_F(LevelGeneratorTest, TheGamesHurdleGroupsAndSpikeSpawnerArePlacedAndSavedWhole) {
    generator->hurdlePrefabs = {"BombDoubler",   "BreakableRock",      "LineHurdleBlocks",
                                "MovingBlocker", "SquareHurdleBlocks", "MovingBlocker2"};
    generator->fallingSpikePrefab = "FallingSpikeSpawner";
    generator->levelLoader[1]._useBreakableRocks = false;
    generator->levelLoader[1]._useLineBlocks = true;
    generator->levelLoader[1]._useSquareColorBlocks = true;
    generator->levelLoader[1]._useFallingSpike = true;
    Bind();
    generator->level = 3;
    auto files = generator->RandomLevel(0, dir / "out");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(generator->skippedKinds().empty());
    std::string first = *eng::Files::ReadText(files[0]);
    for (const char* kind : {"LineHurdleBlocks", "SquareHurdleBlocks", "FallingSpikeSpawner"}) {
        EXPECT_EQ(Count(first, std::string("<prefabName>") + kind + "</prefabName>"), 1) << kind;
        // Searches for the bare name, not the whole tag, so that no mention of any sort passes in
        // the second wave.
        EXPECT_EQ(Count(*eng::Files::ReadText(files[1]), kind), 0) << kind << " only in the first wave";
    }
    EXPECT_EQ(Count(first, "<prefabName>HurdleBlock</prefabName>"), 0) << "a group's hurdles are not entries";

    // The calls above worked from the band's switches and were judged by their files. Here the
    // generator's own switches are set and LevelGenerator is called directly, which leaves the
    // objects in the scene to be looked at.
    generator->useLineBlocks = generator->useSquareColorBlocks = generator->useFallingSpike = true;
    generator->LevelGenerator();
    // The spawner has a fixed point, 18, at (1.5, -1.4), while the groups below may land anywhere
    // in the first row, points 0 to 9.
    EXPECT_EQ(ChildPoints("FallingSpikeSpawner"), (std::vector<int>{18}));
    for (const char* group : {"LineHurdleBlocks", "SquareHurdleBlocks"}) {
        std::vector<int> points = ChildPoints(group);
        // Exactly one also means that nothing is left in the scene from RandomLevel. The check
        // must stop the test on failure, because the Find below is dereferenced.
        ASSERT_EQ(points.size(), 1u) << group;
        EXPECT_LE(points[0], 9) << group;
        eng::GameObject* placed = gridObject->transform().Find(std::string(group) + "(Clone)")->gameObject();
        std::set<std::string> tags;
        for (eng::Transform* hurdle : placed->transform().children())
            tags.insert(hurdle->gameObject()->tag);
        EXPECT_EQ(tags, (std::set<std::string>{"RedSquare", "BlueSquare", "YellowSquare", "GreenSquare"}))
            << group;
    }
}

// Marbles fly through pickups, rocks and spawners: only what has a solid collider covers a brick.
TEST_F(LevelGeneratorTest, OnlyTemplatesWithASolidColliderCoverABrick) {
    auto stops = [&](const std::string& prefab) { return author::TemplateStopsMarbles(*content, prefab); };
    for (const char* through : {"ExtraMarble", "BreakableRock", "BombDoubler", "FallingSpikeSpawner"}) {
        BuildingInfo wave;
        // The second object is one unit below the brick and only 0.1 to the side, well within a
        // tile 0.6 wide, so it covers the brick unless marbles pass through it.
        wave.cubeList = {{"RedBlock", {0, 2, 0}, {}, "RedSquare"}, {through, {0.1f, 1, 0}, {}, "Pickup"}};
        EXPECT_TRUE(author::HasReachableBrick(wave, 0.6f, stops)) << through;
    }
    // NoSuchTemplate is here on purpose: a template that cannot be found counts as solid, the
    // cautious answer for whether a brick can be reached.
    for (const char* solid : {"LineHurdleBlocks", "SquareHurdleBlocks", "MovingBlocker", "NoSuchTemplate"}) {
        BuildingInfo wave;
        wave.cubeList = {{"RedBlock", {0, 2, 0}, {}, "RedSquare"}, {solid, {0.1f, 1, 0}, {}, "Hurdle"}};
        EXPECT_FALSE(author::HasReachableBrick(wave, 0.6f, stops)) << solid;
    }
}

TEST_F(LevelGeneratorTest, BandChecksNameTheBandAndTheMismatch) {
    // The unedited bands give no problem, so what a case reports comes from its own edit. The 2 is
    // the number of layout files.
    EXPECT_TRUE(author::CheckBands(*generator, tables(), 2).empty());
    struct Case {
        const char* name;
        std::function<void(RandomLevelGenerator&)> edit;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"wave count",
         [](auto& g) {
             // Level 4 has three waves as well, yet one message is expected: the mismatch is
             // reported for the first level of the band only.
             g.levelLoader[1].tileType = {0, 1};
         },
         "levelLoader[1] (levels 3-4): level 3 has 3 waves in the level tables but 2 in tileType"},
        {"gap", [](auto& g) { g.levelLoader[1].minLevel = 4; },
         "levelLoader[1] (levels 4-4): starts at level 4, expected 3"},
        {"short", [](auto& g) { g.levelLoader[1].maxLevel = 3; },
         "levelLoader: the bands end at level 3, the level tables at 4"},
        {"layout", [](auto& g) { g.levelLoader[0].tileType = {5}; },
         "levelLoader[0] (levels 1-2): layout file 5 does not exist (2 layout files)"},
        {"special bricks", [](auto& g) { g.levelLoader[0].bombBlockNum = 4; },
         "levelLoader[0] (levels 1-2): bombBlockNum 4 is not 0 to 3"},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so the edits do not add up from case to case.
        RandomLevelGenerator copy = *generator;
        c.edit(copy);
        auto problems = author::CheckBands(copy, tables(), 2);
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_EQ(problems[0], c.expected) << c.name;
    }
}

TEST_F(LevelGeneratorTest, CoinPatternChecksNameFileAndLine) {
    struct Case {
        const char* text;
        std::string expected;
        std::size_t points = 75;
    };
    std::vector<Case> cases = {
        {"1 1\r\n1 x", "Levels/CoinText/coin1.txt: line 2: cell 2 'x' is not a whole number"},
        {"1 1\r\n", "Levels/CoinText/coin1.txt: line 2: the file ends with a line break"},
        {"1 1\r\n\r\n1 1", "Levels/CoinText/coin1.txt: line 2: blank line"},
        {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1",
         "Levels/CoinText/coin1.txt: line 1: runs past the last spawn point "
         "(69) from point 57",
         70},
        {"1 1 1 1 1 1 1 1 1 1\r\n0 0 0 0 0 0 0 0 0",
         "Levels/CoinText/coin1.txt: line 2: laid from point 39 it "
         "overlaps the pattern from point 57"},
    };
    for (const Case& c : cases) {
        generator->spawnPoints.resize(c.points);
        CoinPattern(1, c.text);
        auto problems = author::CheckCoinPatterns(*generator);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0], c.expected) << c.text;
    }
    // coinPatternCount is still 1, so the check goes on expecting coin1.txt.
    std::filesystem::remove(dir / "content/Levels/CoinText/coin1.txt");
    EXPECT_EQ(author::CheckCoinPatterns(*generator),
              (std::vector<std::string>{"Levels/CoinText/coin1.txt: the coin pattern file cannot be read"}));
}

// The shipped band table asks only for templates that exist; a misspelt one fails the check by band.
TEST_F(LevelGeneratorTest, EveryTemplateABandAsksForMustExist) {
    // A second generator, filled from the game's own band table; the fixture's bands play no part
    // in this half.
    auto& shipped = *world->CreateObject("Shipped")->AddComponent<RandomLevelGenerator>();
    ASSERT_EQ(LoadFieldsFile(shipped, std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) /
                                          "Levels/LevelGenerator.json"),
              std::nullopt);
    auto exists = [&](const std::string& path) { return content->TemplateExists(path); };
    EXPECT_EQ(author::CheckBandTemplates(shipped, exists), std::vector<std::string>{});

    RandomLevelGenerator g = *generator;
    // Both bands switch coinMultiBlock on, but only the first is reported for it: with a number of
    // 0 the second would place none and needs no template.
    g.levelLoader = {Band{.minLevel = 1, .maxLevel = 2, .coinMultiBlock = true, .coinMultiBlockNum = 1},
                     Band{.minLevel = 3,
                          .maxLevel = 4,
                          .coinMultiBlock = true,
                          .coinMultiBlockNum = 0,
                          ._useCannon = true}};
    g.coinMultiBlockPrefab = "CoinMultiBlock";
    g.cannonPrefab = "Cannon";
    g.leftCannonPrefab = "";
    EXPECT_EQ(
        author::CheckBandTemplates(g, exists),
        (std::vector<std::string>{
            "levelLoader[0] (levels 1-2): coinMultiBlock asks for template Prefabs/CoinMultiBlock, which "
            "does not exist",
            "levelLoader[1] (levels 3-4): _useCannon asks for a template the generator does not name"}));
}

TEST(ReachableBrick, ABrickWithNothingBelowItInItsColumnCanBeReached) {
    BuildingInfo covered;
    covered.cubeList = {{"RedBlock", {0, 2, 0}, {}, "RedSquare"},
                        {"HurdleBlock", {0.1f, 1, 0}, {}, "Untagged"}};
    // The hurdle's centre is 0.1 from the brick's, less than the tile width of 0.6, so it stands
    // in the brick's column.
    EXPECT_FALSE(author::HasReachableBrick(covered, 0.6f));
    covered.cubeList.push_back({"Coin1", {1.f, 0, 0}, {}, "Coin"});
    covered.cubeList.push_back({"BlueBlock", {1.f, 3, 0}, {}, "BlueSquare"});  // a coin does not block
    // The new brick is at x 1, which is 0.9 from the hurdle and so outside its column. One
    // reachable brick is enough, though the red one is still covered.
    EXPECT_TRUE(author::HasReachableBrick(covered, 0.6f));
    // A wave without bricks counts as having none to reach, not as trivially fine.
    EXPECT_FALSE(author::HasReachableBrick(BuildingInfo{}, 0.6f));
}

}  // namespace
}  // namespace ps
