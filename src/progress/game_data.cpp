/*
 * Holds the player's progress in mainGameDB and copies it to and from PlayerPrefs, one integer per
 * field under the key KeyOf gives. Full saves and loads walk the same storeOrder, while the
 * smaller saves write a single field. Changes made in memory reach the store only through one of
 * these saves.
 */
#include "progress/game_data.h"

#include <string>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "progress/displayed_text.h"
#include "progress/relic_level_database.h"

namespace ps {

using eng::PlayerPrefs;

void GameData::Awake() {
    eng::ClaimLongLived(this, world().Slot<GameData>());
}

void GameData::Start() {
    // An instance that does not hold the world's slot stops here, so it neither writes first-run
    // values nor marks relics.
    if (gameInstance(world()) != this) return;
    FirstRun();
    if (RelicLevelDatabase* table = RelicLevelDatabase::relicDBins(world());
        table != nullptr && table->loaded())
        StartUpRelicMarking();
}

void GameData::FirstRun() {
    // A missing flag reads as 0, so the starting values are written once and later starts leave
    // the store alone.
    if (PlayerPrefs::GetInt(kFirstSaveKey, 0) != 0) return;
    PlayerPrefs::SetInt(kFirstSaveKey, 1);
    PlayerPrefs::SetInt(kReachedLevelKey, 1);
    PlayerPrefs::SetInt(kDailyReachedLevelKey, kFirstDailyLevel);
    SaveData();
}

void GameData::SaveData() {
    for (int MainGameData::*member : MainGameData::storeOrder) {
        if (member == &MainGameData::dailyChallenge_CurrentActiveRelic)
            eng::Debug::Log("SaveData " + std::to_string(mainGameDB.dailyChallenge_CurrentActiveRelic));
        PlayerPrefs::SetInt(MainGameData::KeyOf(member), mainGameDB.*member);
    }
}

void GameData::LoadData() {
    for (int MainGameData::*member : MainGameData::storeOrder) {
        bool logged = member == &MainGameData::dailyChallenge_CurrentActiveRelic;
        if (logged) eng::Debug::Log("LoadData " + std::to_string(mainGameDB.*member));
        // The value in memory is the fallback, so a key not yet stored leaves its field unchanged.
        mainGameDB.*member = PlayerPrefs::GetInt(MainGameData::KeyOf(member), mainGameDB.*member);
        if (logged) eng::Debug::Log("After LoadData " + std::to_string(mainGameDB.*member));
    }
    AssignStartUpValues();
}

void GameData::AssignStartUpValues() {
    eng::World* w = gameObject()->world();
    if (w == nullptr) return;
    if (eng::GameObject* coins = w->FindWithTag("CoinText"))
        SetDisplayedText(*coins, std::to_string(mainGameDB.coinCount));
    if (eng::GameObject* boosters = w->FindWithTag("BoosterText"))
        SetDisplayedText(*boosters, std::to_string(mainGameDB.timeBoosterCount));
}

void GameData::SaveLoosingGame() {
    PlayerPrefs::SetInt(MainGameData::KeyOf(&MainGameData::heartCount), mainGameDB.heartCount);
}

void GameData::SpendHeart() {
    // The count stops at zero, and is written even when nothing was spent.
    if (mainGameDB.heartCount > 0) mainGameDB.heartCount -= 1;
    SaveLoosingGame();
}

void GameData::SaveCurrentLevelData() {
    PlayerPrefs::SetInt(MainGameData::KeyOf(&MainGameData::currentLevel), mainGameDB.currentLevel);
}

void GameData::SaveCoinData() {
    PlayerPrefs::SetInt(MainGameData::KeyOf(&MainGameData::coinCount), mainGameDB.coinCount);
}

void GameData::StartUpRelicMarking() {
    if (relicsMarked_) return;
    RelicLevelDatabase* table = RelicLevelDatabase::relicDBins(world());
    if (table == nullptr) return;
    // Set only once a table is found, so a call made too early can be repeated. An empty table
    // would still use up the one pass, which is why Start checks loaded() first.
    relicsMarked_ = true;
    // Index i stands for relic i + 1: with currentActiveRelic at 3, indices 0 and 1 are marked; at
    // 1 or less, none.
    for (std::size_t i = 0; i < table->relicDB.size(); ++i)
        if (static_cast<long long>(i) + 1 < mainGameDB.currentActiveRelic)
            table->relicDB[i].canBeActivated = true;
}

// The pointer leads into the live component, so changes through it are unsaved until SaveProgress,
// and it must not outlive that component.
MainGameData* StoredProgress(const eng::World& world) {
    GameData* data = GameData::gameInstance(world);
    return data ? &data->mainGameDB : nullptr;
}

void SaveProgress(const eng::World& world) {
    if (GameData* data = GameData::gameInstance(world)) data->SaveData();
}

}  // namespace ps
