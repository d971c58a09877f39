/*
 * Checks how level tables become a playable level: Resolve turns a level number into its waves and
 * limits, Apply copies such parameters onto the LevelData component, and OpenLevel decides whether
 * the level may be entered at all. A component reads its tables when it wakes, so a test that
 * needs other settings must make them before its object becomes active. Each world has one current
 * instance, and the fixture builds a new world per test so that no choice carries over. The
 * opening rule runs as one test body over a list of cases.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rules/level_data.h"
#include "rules/main_game_data.h"

namespace ps {
namespace {

class LevelDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<eng::World>();
        // The paths are set before a test adds a LevelData, because its tables are looked for as
        // soon as it wakes.
        eng::Paths::Of(*world) = {PENTASHOT_SOURCE_CONTENT_DIR, PLAY_DATA_TEST_DIR, PLAY_DATA_TEST_DIR};
    }
    void TearDown() override { world.reset(); }

    // A LevelData whose fields are set before it wakes.
    LevelData* Make(const char* name, const std::string& tablesFile) {
        eng::GameObject* object = world->CreateObject(name);
        // On an active object AddComponent would wake the component at once, before tablesFile
        // could be set.
        object->SetActive(false);
        auto* data = object->AddComponent<LevelData>();
        data->tablesFile = tablesFile;
        object->SetActive(true);
        return data;
    }

    // Owns the objects created in it, so the pointers Make returns are good until TearDown at the
    // latest.
    std::unique_ptr<eng::World> world;
};

TEST_F(LevelDataTest, TheGamesTablesLoadAndAreSound) {
    LevelData* data = world->CreateObject("Level Data")->AddComponent<LevelData>();
    ASSERT_EQ(LevelData::Instance(*world), data);
    // The check returns a list of problems. Comparing it with an empty list prints each of them on
    // failure.
    EXPECT_EQ(CheckLevelTables(data->tables()), std::vector<std::string>{});
    EXPECT_EQ(data->dailyChallengeStartingRelicNum, kDailyChallengeStartingRelicNum);
    EXPECT_GE(LastTableLevel(data->subLevelCountDB), kFirstDailyLevel) << "the tables hold a daily pool";

    // Every map level plays its own waves, which follow on from the level before.
    int nextWave = 1;
    for (int level = 1; level <= kLastMapLevel; ++level) {
        auto p = data->Resolve(level);
        ASSERT_TRUE(p) << level;
        EXPECT_EQ(p->tableLevel, level);
        EXPECT_EQ(p->firstWave, nextWave) << level;
        // Both values are optional in the parameters, but a map level must have them.
        EXPECT_TRUE(p->minBlockNum && p->moves) << level;
        // A level that starts at wave 1 with 3 waves makes the next one start at 4. After the loop
        // this is the first wave past the map, the lower bound for the daily levels below.
        nextWave += p->subLevelCount;
    }
    // Daily levels, however many days on, play waves that exist in the tables.
    long long totalWaves = WavesThrough(LastTableLevel(data->subLevelCountDB), data->subLevelCountDB);
    // The cases run from the first daily level to far beyond the tables. The last is close to the
    // limit of a 32-bit int, so the mapping has little room to add to a level number.
    for (int level : {kFirstDailyLevel, kFirstDailyLevel + 1, 500, 146 + 3650, 2'000'000'000}) {
        auto p = data->Resolve(level);
        ASSERT_TRUE(p) << level;
        EXPECT_GE(p->tableLevel, kFirstDailyLevel) << level;
        EXPECT_GE(p->firstWave, nextWave) << "daily waves come after the map's";
        // The last wave is first + count - 1: 3 waves from wave 10 end at 12.
        EXPECT_LE(p->firstWave + p->subLevelCount - 1, totalWaves) << level;
    }
}

TEST_F(LevelDataTest, ASecondCopyLeavesTheFirstAndItsValues) {
    LevelData* first = Make("First", "");
    // Values set before the second copy wakes, so that any overwriting would show.
    first->level = 42;
    first->movesDB.moves = {7};
    LevelData* second = Make("Second", "");
    EXPECT_EQ(LevelData::Instance(*world), first);
    EXPECT_TRUE(second->gameObject()->pendingRemoval());
    // The late copy is only marked for removal when it wakes; it leaves the world during a step.
    world->Step(0.1f);
    EXPECT_EQ(world->Find("Second"), nullptr);
    ASSERT_EQ(LevelData::Instance(*world), first);
    EXPECT_EQ(first->level, 42);
    EXPECT_EQ(first->movesDB.moves, std::vector<int>{7});
}

TEST_F(LevelDataTest, EachWorldKeepsItsOwnChosenLevel) {
    LevelData* here = Make("Level Data", "");
    eng::World other;
    eng::GameObject* object = other.CreateObject("Level Data");
    object->SetActive(false);
    auto* there = object->AddComponent<LevelData>();
    there->tablesFile = "";
    object->SetActive(true);
    EXPECT_EQ(LevelData::Instance(*world), here);
    EXPECT_EQ(LevelData::Instance(other), there) << "a second world's copy is its own, not a late copy";
    EXPECT_FALSE(object->pendingRemoval());
    // Removing one world's instance must clear that world's entry, leaving no dangling pointer,
    // and must not touch the other's.
    other.DestroyImmediate(object);
    EXPECT_EQ(LevelData::Instance(other), nullptr);
    EXPECT_EQ(LevelData::Instance(*world), here);
}

TEST_F(LevelDataTest, ABrokenTablesFileIsReportedAndChangesNothing) {
    // Capturing starts before Make, since the error is logged while the component wakes.
    eng::LogCapture log;
    LevelData* data = Make("Level Data", std::string(PLAY_DATA_TEST_DIR) + "/BrokenTables.json");
    EXPECT_TRUE(data->subLevelCountDB.empty()) << "a half-read file must not leave half its tables";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
    // The message gives the path to the bad value. Its index counts from zero, so 2 is the third
    // entry of moves.
    EXPECT_NE(log.lines()[0].text.find("BrokenTables.json: /LevelData/movesDB/moves/2: expected a number"),
              std::string::npos)
        << log.lines()[0].text;
}

TEST_F(LevelDataTest, ApplyKeepsTheBrickRangeAndMovesTheTablesDoNotGive) {
    LevelData* data = Make("Level Data", "");
    data->mainLevelMinBlockNum = 4;
    data->mainLevelMaxBlockNum = 9;
    data->levelMoves = 17;
    LevelParameters p;
    p.firstWave = 31;
    p.subLevelCount = 5;
    data->Apply(p);
    // The `level` field takes the first wave, 31, and not the number of a map level.
    EXPECT_EQ(data->level, 31);
    EXPECT_EQ(data->subLevelCount, 5);
    EXPECT_EQ(data->mainLevelMinBlockNum, 4);
    EXPECT_EQ(data->mainLevelMaxBlockNum, 9);
    EXPECT_EQ(data->levelMoves, 17);
    p.minBlockNum = 1;
    p.maxBlockNum = 2;
    p.moves = 12;
    data->Apply(p);
    EXPECT_EQ(data->mainLevelMinBlockNum, 1);
    EXPECT_EQ(data->mainLevelMaxBlockNum, 2);
    EXPECT_EQ(data->levelMoves, 12);
    EXPECT_EQ(data->mainLevelMaxGrenades, 0);
    p.minGrenades = 3;
    p.maxGrenades = 6;
    data->Apply(p);
    EXPECT_EQ(data->mainLevelMinGrenades, 3);
    EXPECT_EQ(data->mainLevelMaxGrenades, 6);
    // The next level's band has none: back to the controller's own range.
    p.minGrenades.reset();
    p.maxGrenades.reset();
    // Unset grenades go back to 0, unlike unset bricks and moves, which keep their earlier values.
    // Otherwise the 3 to 6 of one level would leak into the next.
    data->Apply(p);
    EXPECT_EQ(data->mainLevelMinGrenades, 0);
    EXPECT_EQ(data->mainLevelMaxGrenades, 0);
}

struct OpenCase {
    const char* name;
    int level;
    LevelEntry entry;
    int hearts;  // -1: no progress record
    LevelOpening result;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the world from LevelDataTest and adds the case as a parameter.
class OpenLevelTest : public LevelDataTest, public ::testing::WithParamInterface<OpenCase> {};

// The one opener of the map, the next level, the daily challenge and `--level`: a player needs a heart
// (entering spends none), a designer does not, and a refused or unknown level leaves the choice as it was.
TEST_P(OpenLevelTest, OpensOnlyWhatTheRuleAllows) {
    const OpenCase& c = GetParam();
    LevelData* data = world->CreateObject("Level Data")->AddComponent<LevelData>();
    // What an earlier visit left: a daily run ended on the relic area.
    data->level = 999;
    data->currentSelectedLevel = 150;
    data->isDailyChallenge = true;
    data->currentScene = CurrentScene::RelicScene;
    MainGameData progress;
    progress.heartCount = c.hearts;
    eng::LogCapture log;

    // A negative count passes no record at all, which for a player must have the same result as
    // having no hearts.
    EXPECT_EQ(data->OpenLevel(c.level, c.entry, c.hearts < 0 ? nullptr : &progress), c.result);
    if (c.result == LevelOpening::Opened) {
        EXPECT_EQ(data->level, data->Resolve(c.level)->firstWave);
        EXPECT_EQ(data->subLevelCount, data->Resolve(c.level)->subLevelCount);
        EXPECT_EQ(data->currentSelectedLevel, c.level);
        // The daily flag follows from the level number alone, so opening a map level must clear
        // the one left above.
        EXPECT_EQ(data->isDailyChallenge, c.level >= kFirstDailyLevel);
        EXPECT_EQ(data->currentScene, CurrentScene::LevelScene) << "the way back leads to the map";
    } else {
        // A refusal must leave all four fields alone, not just some of them.
        EXPECT_EQ(data->level, 999);
        EXPECT_EQ(data->currentSelectedLevel, 150);
        EXPECT_TRUE(data->isDailyChallenge);
        EXPECT_EQ(data->currentScene, CurrentScene::RelicScene);
    }
    // The warning belongs to unknown levels only; a refusal for want of a heart must not log it.
    EXPECT_EQ(log.ContainsAt(eng::LogLevel::Warning, "there is no level"),
              c.result == LevelOpening::NoSuchLevel);
}

// Level -4 with no hearts expects NoSuchLevel, so an unknown level is reported ahead of a missing
// heart. The case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, OpenLevelTest,
    ::testing::Values(
        OpenCase{"PlayerWithAHeart", 3, LevelEntry::ByPlayer, 1, LevelOpening::Opened},
        OpenCase{"PlayerWithoutHearts", 3, LevelEntry::ByPlayer, 0, LevelOpening::NoHeart},
        OpenCase{"PlayerWithoutARecord", 3, LevelEntry::ByPlayer, -1, LevelOpening::NoHeart},
        OpenCase{"DailyLevelWithAHeart", kFirstDailyLevel + 2, LevelEntry::ByPlayer, 5, LevelOpening::Opened},
        OpenCase{"DailyLevelWithoutHearts", kFirstDailyLevel, LevelEntry::ByPlayer, 0, LevelOpening::NoHeart},
        OpenCase{"DesignerWithoutHearts", 3, LevelEntry::Free, 0, LevelOpening::Opened},
        OpenCase{"DesignerWithoutARecord", kFirstDailyLevel, LevelEntry::Free, -1, LevelOpening::Opened},
        OpenCase{"UnknownLevelForAPlayer", 0, LevelEntry::ByPlayer, 5, LevelOpening::NoSuchLevel},
        OpenCase{"UnknownLevelWithoutHearts", -4, LevelEntry::ByPlayer, 0, LevelOpening::NoSuchLevel},
        OpenCase{"UnknownLevelForADesigner", 0, LevelEntry::Free, 0, LevelOpening::NoSuchLevel}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ps
