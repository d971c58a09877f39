/*
 * Progress is checked by comparing the record in memory with the integers in the key-value store,
 * field by field. Distinct gives each field its own number, so a value saved under a wrong key or
 * left unsaved shows up as a mismatch. The store outlives the world, which lets a test restart and
 * see what the next start reads or leaves alone. Waking and starting are separate steps:
 * MakeGameData wakes the object, and Frame lets it start and make its first save.
 */
#include <set>

#include "platform/core/log.h"
#include "platform/render/text_label.h"
#include "progress_fixture.h"

namespace ps {
namespace {

// Starting contents with a distinct value in every field.
MainGameData Distinct(int base) {
    MainGameData d;
    int v = base;
    // The fold over the comma runs from left to right, so the first field in the table gets base,
    // the next base + 1, and the last of the 26 gets base + 25.
    std::apply([&](const auto&... f) { ((d.*(f.member) = v++), ...); }, MainGameData::fields);
    return d;
}

// Calls f(name, member) for every field of the record.
template <class F>
void EachField(F f) {
    std::apply([&](const auto&... field) { (f(field.name, field.member), ...); }, MainGameData::fields);
}

void ExpectStored(const eng::KeyValueStore& store, const MainGameData& expected) {
    EachField([&](const char* name, int MainGameData::*member) {
        // The fallback of -999 lies outside the values the tests store, so a missing key cannot
        // pass for a saved one.
        EXPECT_EQ(store.GetInt(name, -999), expected.*member) << name;
    });
}

TEST(MainGameDataTest, StoresEveryFieldOnceUnderItsName) {
    std::set<std::string_view> keys;
    // Two members sharing a key would overwrite each other in the store; here they would leave the
    // set smaller than 26.
    for (int MainGameData::*member : MainGameData::storeOrder)
        keys.insert(MainGameData::KeyOf(member));
    EXPECT_EQ(keys.size(), 26u);
    EXPECT_EQ(std::tuple_size_v<decltype(MainGameData::fields)>, 26u);
    EXPECT_EQ(MainGameData::KeyOf(&MainGameData::superRareRelicCollectedCount),
              "superRareRelicCollectedCount");
    // The store order is the field table's, with these two moved to the end.
    EXPECT_EQ(MainGameData::storeOrder.front(), &MainGameData::currentLevel);
    EXPECT_EQ(MainGameData::storeOrder[24], &MainGameData::totalCoinCollected);
    EXPECT_EQ(MainGameData::storeOrder[25], &MainGameData::isDailyChallengeCompleted);
    EXPECT_EQ(MainGameData::storeOrder[23], &MainGameData::superRareRelicCollectedCount);
}

TEST(MainGameDataTest, StartingContentsLetTheGameBegin) {
    MainGameData start;
    EXPECT_GE(start.currentActiveRelic, 1);
    EXPECT_GE(start.dailyChallenge_CurrentActiveRelic, kDailyChallengeStartingRelicNum);
    EXPECT_GE(start.currentLevel, 1);
    EXPECT_GE(start.heartCount, 1);
    EXPECT_LE(start.heartCount, 5);
}

TEST_F(ProgressTest, AFreshInstallSavesTheStartingContentsOnce) {
    MainGameData starting = Distinct(100);
    GameData* game = MakeGameData(starting);
    EXPECT_FALSE(store->HasKey("FirstSave2")) << "objects created with it still see a first run";
    Frame();
    EXPECT_EQ(GameData::gameInstance(*world), game);
    EXPECT_EQ(Stored("FirstSave2"), 1);
    EXPECT_EQ(Stored("ReachedLevel"), 1);
    EXPECT_EQ(Stored("DailyChallenge_ReachedLevel"), 146);
    ExpectStored(*store, starting);

    // The second start finds the marker and writes nothing when it starts.
    store->SetInt("ReachedLevel", 9);
    // A start that took this for another first run would put ReachedLevel back to 1 and store 500
    // to 525 over the saved 100 to 125.
    Restart();
    MakeGameData(Distinct(500));
    Frame();
    EXPECT_EQ(Stored("ReachedLevel"), 9);
    ExpectStored(*store, starting);
}

TEST_F(ProgressTest, SaveAndLoadCarryEveryFieldWithTheirLogLines) {
    GameData* game = MakeGameData();
    game->mainGameDB = Distinct(1);
    eng::LogCapture log;
    game->SaveData();
    ExpectStored(*store, game->mainGameDB);
    // The log shows the seventh field of the table: 1 + 6 = 7 when saving, 1000 + 6 = 1006 in
    // memory before the load, and 7 again after it.
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Log, "SaveData 7"));

    log.Clear();
    game->mainGameDB = Distinct(1000);
    game->LoadData();
    EXPECT_TRUE(log.Contains("LoadData 1006"));
    EXPECT_TRUE(log.Contains("After LoadData 7"));
    ExpectStored(*store, game->mainGameDB);
}

TEST_F(ProgressTest, LoadingSomeEntriesChangesOnlyThoseFields) {
    GameData* game = MakeGameData(Distinct(10));
    store->SetInt("coinCount", 777);
    store->SetInt("heartCount", 2);
    // The store holds just these two keys, as no frame has run to save the rest. Fields without an
    // entry must keep the value in memory instead of dropping to 0.
    game->LoadData();
    MainGameData expected = Distinct(10);
    expected.coinCount = 777;
    expected.heartCount = 2;
    EachField([&](const char* name, int MainGameData::*member) {
        EXPECT_EQ(game->mainGameDB.*member, expected.*member) << name;
    });
}

struct PartialSave {
    const char* name;
    void (GameData::*save)();
    const char* key;
};

class PartialSaveTest : public ProgressTest, public ::testing::WithParamInterface<PartialSave> {};

TEST_P(PartialSaveTest, WritesOnlyItsField) {
    GameData* game = MakeGameData(Distinct(10));
    game->SaveData();
    MainGameData saved = game->mainGameDB;
    game->mainGameDB = Distinct(300);  // every field changed in memory since the last save
    (game->*GetParam().save)();
    // The store holds 10 to 35 and memory 300 to 325. The expected record takes the one named
    // field from memory and the rest from the last save, so a method that saves more than its
    // field is caught.
    MainGameData expected = saved;
    std::apply(
        [&](const auto&... f) {
            ((std::string_view(f.name) == GetParam().key
                  ? (void)(expected.*(f.member) = game->mainGameDB.*(f.member))
                  : (void)0),
             ...);
        },
        MainGameData::fields);
    ExpectStored(*store, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, PartialSaveTest,
    ::testing::Values(PartialSave{"SaveLoosingGame", &GameData::SaveLoosingGame, "heartCount"},
                      PartialSave{"SaveCurrentLevelData", &GameData::SaveCurrentLevelData, "currentLevel"},
                      PartialSave{"SaveCoinData", &GameData::SaveCoinData, "coinCount"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ProgressTest, ASecondProgressObjectKeepsTheFirstAndItsRecord) {
    GameData* first = MakeGameData(Distinct(10), "First");
    Frame();
    first->mainGameDB.coinCount = 4321;
    GameData* second = MakeGameData(Distinct(900), "Second");
    Frame();
    // The second object is gone after the frame, so its pointer must not be followed from here on.
    // The store still has the coin count of the first start, which shows that neither 4321 nor a
    // number from the 900s was written.
    EXPECT_EQ(GameData::gameInstance(*world), first);
    EXPECT_EQ(world->Find("Second"), nullptr);
    EXPECT_EQ(first->mainGameDB.coinCount, 4321);
    EXPECT_EQ(Stored("coinCount"), Distinct(10).coinCount) << "the copy's start saved nothing";
    (void)second;
}

TEST_F(ProgressTest, StartUpValuesShowCoinsAndBoostersWhereTheSceneHasThem) {
    GameData* game = MakeGameData();
    game->mainGameDB.coinCount = 1250;
    game->mainGameDB.timeBoosterCount = 3;
    eng::GameObject* coins = world->CreateObject("Coins");
    coins->tag = "CoinText";
    auto* coinLabel = coins->AddComponent<eng::TextLabel>();
    eng::GameObject* boosters = world->CreateObject("Boosters");
    boosters->tag = "BoosterText";
    auto* boosterLabel = boosters->AddComponent<eng::TextLabel>();
    game->AssignStartUpValues();
    EXPECT_EQ(coinLabel->text, "1250");
    EXPECT_EQ(boosterLabel->text, "3");

    // The object is removed at once, not at the end of a frame, so the next call already runs
    // without a booster label.
    world->DestroyImmediate(boosters);
    game->mainGameDB.coinCount = 5;
    game->AssignStartUpValues();  // no booster figure in this scene: nothing to update
    EXPECT_EQ(coinLabel->text, "5");
}

}  // namespace
}  // namespace ps
