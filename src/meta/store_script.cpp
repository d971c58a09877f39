/*
 * Sells offers for coins and hands out the limited packs, all against the one stored progress
 * record. A purchase checks the offer, takes the price, adds the goods, saves and then refreshes
 * the figures; the order matters, because a refused offer or price must leave the record
 * unchanged. Packs are counted in PlayerPrefs, apart from the record, before Grant adds their
 * contents.
 */
#include "meta/store_script.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "rules/level_tables_file.h"

namespace ps {

namespace {
// The offer at `i`, or false with an error for an index past its table (a control wired wrong).
bool Offer(int i, std::size_t a, std::size_t b, const char* what) {
    // The index must lie inside both the price and the amount table, so with 3 prices and 2
    // amounts offer 2 is refused instead of being read past the end.
    if (i >= 0 && std::size_t(i) < a && std::size_t(i) < b) return true;
    eng::Debug::LogError(std::string("StoreScript: there is no ") + what + " offer " + std::to_string(i));
    return false;
}
}  // namespace

void StoreScript::Awake() {
    if (pricesFile.empty()) return;
    if (auto error = LoadFieldsFile(*this, eng::Paths::content() / pricesFile))
        eng::Debug::LogError("StoreScript: " + *error);
    // Tables of unequal length are only reported; the offers that have both a price and an amount
    // can still be bought.
    if (heartCosts.size() != heartCounts.size() || timeBoosterCosts.size() != timeBoosterCounts.size())
        eng::Debug::LogError("StoreScript: " + pricesFile + ": each cost table needs one amount per price");
}

// Changes the record in memory only, so the caller has to save after adding the goods. A price
// equal to the coins held is accepted and leaves 0. A negative cost is refused, since subtracting
// it would add coins.
bool StoreScript::Pay(int cost) {
    MainGameData* record = StoredProgress(world());
    if (record == nullptr || cost < 0 || record->coinCount < cost) return false;
    record->coinCount -= cost;
    return true;
}

void StoreScript::ExtraHeartsBuyButton(int i) {
    // Offer runs first, so a bad index takes no coins and the cost table is indexed only after the
    // check.
    if (!Offer(i, heartCosts.size(), heartCounts.size(), "heart") || !Pay(heartCosts[std::size_t(i)])) return;
    StoredProgress(world())->heartCount += heartCounts[std::size_t(i)];
    SaveProgress(world());
    ShowFigures();
}

void StoreScript::TimeBoosterBuyButton(int i) {
    if (!Offer(i, timeBoosterCosts.size(), timeBoosterCounts.size(), "time booster") ||
        !Pay(timeBoosterCosts[std::size_t(i)]))
        return;
    StoredProgress(world())->timeBoosterCount += timeBoosterCounts[std::size_t(i)];
    SaveProgress(world());
    ShowFigures();
}

void StoreScript::PackagesBuyButton(int i) {
    // A package holds its price and contents in one entry, so the same size serves for both
    // tables.
    if (!Offer(i, storePackages.size(), storePackages.size(), "package")) return;
    const StorePackages& offer = storePackages[std::size_t(i)];
    if (!Pay(offer.packageCost)) return;
    // Pay has just succeeded, which it does only when there is a record, so the pointer is not
    // tested again.
    MainGameData& record = *StoredProgress(world());
    record.bombCount += offer.bombCountPackage;
    record.hammerCount += offer.hammerCountPackage;
    record.rainbowCount += offer.rainbowCountPackage;
    record.xRayCount += offer.xRayCountPackage;
    SaveProgress(world());
    ShowFigures();
}

void StoreScript::Grant(int coins, int hearts) {
    MainGameData* record = StoredProgress(world());
    if (record == nullptr) return;
    record->coinCount += coins;
    record->heartCount += hearts;
    SaveProgress(world());
    ShowFigures();
}

// The count goes up before the contents are granted. With a limit of 1, the first call finds 0,
// stores 1 and returns true; the second finds 1 and is refused. A limit of 0 refuses from the
// start.
bool StoreScript::TakePack(int pack, int limit) {
    const std::string key = "StorePackTaken" + std::to_string(pack);
    const int taken = eng::PlayerPrefs::GetInt(key, 0);
    if (taken >= limit) {
        eng::Debug::Log("StoreScript: pack " + std::to_string(pack) + " was already taken");
        return false;
    }
    eng::PlayerPrefs::SetInt(key, taken + 1);
    return true;
}

void StoreScript::GetPack1() {
    // The record is tested before TakePack, because Grant does nothing without one and the taking
    // would already have been counted.
    if (StoredProgress(world()) != nullptr && TakePack(1, pack1Limit)) Grant(pack1Coins, pack1Hearts);
}

void StoreScript::GetPack2() {
    if (StoredProgress(world()) != nullptr && TakePack(2, pack2Limit)) Grant(pack2Coins, pack2Hearts);
}

void StoreScript::GetCoins(int coins) {
    Grant(coins, 0);
}

void StoreScript::TowardsCoinRect() {
    if (scrollEnsure && coinRect) scrollEnsure->SnapTo(*coinRect);
}

void StoreScript::TowardsTimeBoosterRect() {
    if (scrollEnsure && timeBoosterRect) scrollEnsure->SnapTo(*timeBoosterRect);
}

void StoreScript::LoadLevel(int level) {
    world().LoadScene(level);
}

void StoreScript::ShowFigures() {
    const MainGameData* record = StoredProgress(world());
    if (record == nullptr) return;
    if (coinText) coinText->text = std::to_string(record->coinCount);
    if (timeBoosterText) timeBoosterText->text = std::to_string(record->timeBoosterCount);
    if (heartText) heartText->text = std::to_string(record->heartCount);
}

}  // namespace ps
