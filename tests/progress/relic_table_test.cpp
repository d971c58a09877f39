/*
 * Checks how stored progress is applied to the relic table at start-up: which relics are marked
 * complete, which are used up, and how many of each rarity are collected. A test first writes a
 * previous run into the store, then creates the GameData and the RelicLevelDatabase and runs one
 * frame, in which the record is loaded before the table is marked. Relics are numbered from 1, so
 * relic n is entry n - 1. The last test checks the game's own table against its levels.
 */
#include "progress_fixture.h"
#include "rules/level_data.h"
#include "rules/level_tables.h"

namespace ps {
namespace {

DataBase Relic(RelicType type, int pieces = 10) {
    DataBase d;
    d.relicType = type;
    d.NumberOfLevels = pieces;
    return d;
}

// The order of the list gives the relic numbers: the first type becomes relic 1.
std::vector<DataBase> Relics(std::initializer_list<RelicType> types) {
    std::vector<DataBase> out;
    for (RelicType t : types)
        out.push_back(Relic(t));
    return out;
}

class RelicStartTest : public ProgressTest {
  protected:
    // A previous run left this record in the store; the new run's objects start from defaults.
    void PreviousRun(int currentActiveRelic, int dailyActiveRelic) {
        // Without this marker the start counts as a first run and saves the starting contents over
        // the two values below.
        store->SetInt("FirstSave2", 1);
        store->SetInt("currentActiveRelic", currentActiveRelic);
        store->SetInt("dailyChallenge_CurrentActiveRelic", dailyActiveRelic);
    }
    // Collects the flags in relic order, so one comparison covers the whole table.
    std::vector<bool> Marked(const RelicLevelDatabase& table) {
        std::vector<bool> out;
        for (const DataBase& d : table.relicDB)
            out.push_back(d.canBeActivated);
        return out;
    }
};

TEST_F(RelicStartTest, MarksTheCompletedMainRelicsAfterLoadingWhicheverStartsFirst) {
    // Both creation orders must end the same, because a scene may start either object first.
    for (bool tableFirst : {false, true}) {
        SCOPED_TRACE(tableFirst ? "relic table first" : "progress first");
        // The world is new for each order, and PreviousRun then writes the same record into the
        // store that both orders share.
        Restart();
        PreviousRun(4, kDailyChallengeStartingRelicNum);
        RelicLevelDatabase* table = nullptr;
        GameData* game = nullptr;
        if (tableFirst)
            table = MakeRelicTable(Relics({RelicType::Common, RelicType::Rare, RelicType::Common,
                                           RelicType::SuperRare, RelicType::Common}));
        game = MakeGameData();  // starting currentActiveRelic 1: marking before the load would mark nothing
        if (!tableFirst)
            table = MakeRelicTable(Relics({RelicType::Common, RelicType::Rare, RelicType::Common,
                                           RelicType::SuperRare, RelicType::Common}));
        Frame();
        EXPECT_EQ(game->mainGameDB.currentActiveRelic, 4);
        EXPECT_TRUE(game->relicsMarked());
        // Relic 4 is still being collected, so only those below it, 1 to 3, count as complete.
        EXPECT_EQ(Marked(*table), (std::vector<bool>{true, true, true, false, false}));
    }
}

// The lower edge of the rule: no relic number lies below 1.
TEST_F(RelicStartTest, WithTheFirstRelicActiveNothingIsMarked) {
    PreviousRun(1, kDailyChallengeStartingRelicNum);
    MakeGameData();
    RelicLevelDatabase* table = MakeRelicTable(Relics({RelicType::Common, RelicType::Rare}));
    Frame();
    EXPECT_EQ(Marked(*table), (std::vector<bool>{false, false}));
}

struct UsedCase {
    const char* name;
    RelicType type;
    int cycles;  // stored "RelicUseds" + n
    bool used;
};

class RelicUsedsTest : public RelicStartTest, public ::testing::WithParamInterface<UsedCase> {};

TEST_P(RelicUsedsTest, ARelicIsUsedUpOnlyAfterItsLastCycle) {
    const UsedCase& c = GetParam();
    PreviousRun(1, kDailyChallengeStartingRelicNum);
    // The key ends in the relic number, so this entry belongs to relic 2, which is relicDB[1].
    store->SetInt("RelicUseds2", c.cycles);
    MakeGameData();
    // The third relic has the same type as the second, so only its number can keep it from being
    // marked.
    RelicLevelDatabase* table = MakeRelicTable({Relic(RelicType::Common), Relic(c.type), Relic(c.type)});
    Frame();
    EXPECT_EQ(table->relicDB[1].isUsed, c.used);
    EXPECT_FALSE(table->relicDB[0].isUsed);
    EXPECT_FALSE(table->relicDB[2].isUsed) << "the entry is keyed by its own number";
}

// The stored count must equal the rarity's number of cycles: 1 for common, 2 for rare, 3 for super
// rare. It is not a minimum, so a common relic at 3 stays unused, as do counts of zero, below zero
// or above three.
INSTANTIATE_TEST_SUITE_P(Cycles, RelicUsedsTest,
                         ::testing::Values(UsedCase{"RareAfterTwo", RelicType::Rare, 2, true},
                                           UsedCase{"RareAfterOne", RelicType::Rare, 1, false},
                                           UsedCase{"CommonAfterOne", RelicType::Common, 1, true},
                                           UsedCase{"CommonAtThree", RelicType::Common, 3, false},
                                           UsedCase{"SuperRareAfterThree", RelicType::SuperRare, 3, true},
                                           UsedCase{"SuperRareAfterTwo", RelicType::SuperRare, 2, false},
                                           UsedCase{"NeverUpgraded", RelicType::Common, 0, false},
                                           UsedCase{"OutOfRange", RelicType::Rare, 4, false},
                                           UsedCase{"Negative", RelicType::Common, -1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct RecountCase {
    const char* name;
    int currentActiveRelic, dailyActiveRelic;
    int common, rare, superRare;
};

class RecountTest : public RelicStartTest, public ::testing::WithParamInterface<RecountCase> {};

// Relics 1 to 4 are the main path here, 5 to 7 the daily path.
TEST_P(RecountTest, CountsCompletedRelicsOfBothPathsByRarity) {
    const RecountCase& c = GetParam();
    eng::GameObject* levelData = world->CreateObject("Level Data");
    // Kept inactive until the daily start is set, and created ahead of the other two objects, so
    // the recount finds the paths already split at relic 5.
    levelData->SetActive(false);
    auto* data = levelData->AddComponent<LevelData>();
    data->tablesFile = "";
    data->dailyChallengeStartingRelicNum = 5;
    levelData->SetActive(true);

    PreviousRun(c.currentActiveRelic, c.dailyActiveRelic);
    // A stale count that the recount must replace; adding to it would give 99 or more.
    store->SetInt("commonRelicsCollectedCount", 99);
    GameData* game = MakeGameData();
    RelicLevelDatabase* table =
        MakeRelicTable(Relics({RelicType::Common, RelicType::Rare, RelicType::SuperRare, RelicType::Common,
                               RelicType::Rare, RelicType::SuperRare, RelicType::Rare}));
    Frame();
    EXPECT_EQ(game->mainGameDB.commonRelicsCollectedCount, c.common);
    EXPECT_EQ(game->mainGameDB.rareRelicsCollectedCount, c.rare);
    EXPECT_EQ(game->mainGameDB.superRareRelicCollectedCount, c.superRare);
    EXPECT_EQ(Stored("commonRelicsCollectedCount"), c.common) << "the recount is saved";
    EXPECT_EQ(Stored("rareRelicsCollectedCount"), c.rare);
    // The table's own counters must read 0 after the frame; the totals live in the player's
    // record.
    EXPECT_EQ(table->_commonRelicCollectedCount + table->_rareRelicCollectedCount +
                  table->_superRareRelicCollectedCount,
              0);
}

// Each path counts the relics below its active one. With 4 and 7 active these are 1 to 3 and 5 to
// 6: one common, two rare and two super rare. Active numbers far past the end stop at the path's
// last relic, so 400 and 400 count all seven once, and the main path does not run on into the
// daily relics.
INSTANTIATE_TEST_SUITE_P(Progress, RecountTest,
                         ::testing::Values(RecountCase{"Nothing", 1, 5, 0, 0, 0},
                                           RecountCase{"TwoMain", 3, 5, 1, 1, 0},
                                           RecountCase{"AllMain", 5, 5, 2, 1, 1},
                                           RecountCase{"MainAndDaily", 4, 7, 1, 2, 2},
                                           RecountCase{"PastBothTables", 400, 400, 2, 3, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RelicStartTest, RelicNumbersOutsideTheTableFindNothing) {
    RelicLevelDatabase* table = MakeRelicTable(Relics({RelicType::Common, RelicType::Rare}));
    // The result points at the table's own entry, not at a copy.
    EXPECT_EQ(table->Relic(1), &table->relicDB[0]);
    EXPECT_EQ(table->Relic(2), &table->relicDB[1]);
    // Zero, negative numbers and anything past the last relic give null, so callers must check
    // before using the result.
    for (int n : {0, -1, 3, 1000})
        EXPECT_EQ(table->Relic(n), nullptr) << n;
}

TEST_F(ProgressTest, TheGamesRelicTableLoadsAndFitsTheLevels) {
    auto* data = world->CreateObject("Level Data")->AddComponent<LevelData>();
    auto* table = world->CreateObject("Relic Table")->AddComponent<RelicLevelDatabase>();
    const int daily = data->dailyChallengeStartingRelicNum;
    // An ASSERT, because the sums below dereference Relic(n) for each main relic without a null
    // check.
    ASSERT_GT(table->relicDB.size(), std::size_t(daily)) << "there are daily relics";
    EXPECT_EQ(MainGameData{}.dailyChallenge_CurrentActiveRelic, daily);

    // The main path earns a piece for every frontier wave from wave 4 on; it must never run into the
    // daily relics.
    long long pieces = WavesThrough(kLastMapLevel, data->subLevelCountDB) - 3;
    // Adds up the pieces needed by relics 1 to daily - 1, the whole main path.
    long long mainPieces = 0;
    for (int n = 1; n < daily; ++n)
        mainPieces += table->Relic(n)->NumberOfLevels;
    // Strictly more, because equal sums would let the last map wave complete the last main relic
    // and move the path on to the first daily one.
    EXPECT_GT(mainPieces, pieces);

    for (int n = 1; n <= int(table->relicDB.size()); ++n) {
        const DataBase& r = *table->Relic(n);
        SCOPED_TRACE("relic " + std::to_string(n));
        EXPECT_GE(r.NumberOfLevels, 1);
        // An enum can hold a number outside its named values, so the type is checked as an int.
        EXPECT_GE(int(r.relicType), 0);
        EXPECT_LE(int(r.relicType), 2);
        // A daily challenge adds 4 pieces and completes the relic only on reaching its count exactly.
        if (n >= daily) {
            // In steps of 4 a count of 10 would pass from 8 to 12 and never be met, while 12 is
            // reached on the third challenge.
            EXPECT_EQ(r.NumberOfLevels % 4, 0);
        }
        // An 'o' counts both as a cell and as an eye, so a valid shape has four 'X' and one 'o',
        // with '.' for the blanks.
        int cells = 0, eyes = 0;
        for (const std::string& row : r.relicSprite.cells)
            for (char c : row) {
                cells += c == 'X' || c == 'o';
                eyes += c == 'o';
                EXPECT_TRUE(c == 'X' || c == 'o' || c == '.') << c;
            }
        EXPECT_EQ(cells, 5);
        EXPECT_EQ(eyes, 1);
        EXPECT_EQ(r.relicSprite.pentomino.size(), 1u);
    }
}

}  // namespace
}  // namespace ps
