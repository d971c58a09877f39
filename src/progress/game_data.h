// GameData: the long-lived holder of the progress record, which it writes to and reads from the
// key-value store, one integer entry per field under the field's name.
//
// Start-up order. The first-run step runs when the object starts, not when it is created, so that every
// object created with it (the menu's guide check reads "FirstSave2" when it is created) still sees a
// fresh install as one. The relic table's start loads the record (RelicLevelDatabase); the start-up
// relic marking runs once, right after that load, whichever of the two objects starts first. Both belong
// in the same scene, the first one that needs the record (the menu).
#pragma once

#include <string_view>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "rules/main_game_data.h"

namespace ps {

class GameData : public eng::Behaviour {
  public:
    // The progress record holder of a world, set by the first copy's Awake.
    static GameData* gameInstance(const eng::World& world) { return world.SlotValue<GameData>(); }

    static constexpr std::string_view kFirstSaveKey = "FirstSave2";
    static constexpr std::string_view kReachedLevelKey = "ReachedLevel";
    static constexpr std::string_view kDailyReachedLevelKey = "DailyChallenge_ReachedLevel";
    // + a level number: the level's guide has spoken (it opens over the field until then).
    static constexpr std::string_view kCalledNpcKeyPrefix = "CalledNPC";

    MainGameData mainGameDB;  // its value on the object is what a fresh install saves
    static constexpr auto fields = std::tuple{eng::Field{"mainGameDB", &GameData::mainGameDB}};

    void Awake() override;
    void Start() override;

    // Writes all 26 fields.
    void SaveData();
    // Reads all 26 fields, an absent entry keeping the value in memory, then shows the figures.
    void LoadData();
    // Shows coinCount on the scene's "CoinText" object and timeBoosterCount on its "BoosterText" object.
    void AssignStartUpValues();
    void SaveLoosingGame();       // writes heartCount only
    void SaveCurrentLevelData();  // writes currentLevel only
    void SaveCoinData();          // writes coinCount only
    // Takes one heart (none below 0) and writes heartCount only: how every exit that costs a heart pays.
    void SpendHeart();

    // Marks the main-path relics below currentActiveRelic as ready to activate; runs once per application
    // run, after the record is loaded.
    void StartUpRelicMarking();
    bool relicsMarked() const { return relicsMarked_; }

    static constexpr auto operations = std::tuple{
        eng::Operation{"SaveData", &GameData::SaveData}, eng::Operation{"LoadData", &GameData::LoadData},
        eng::Operation{"SaveLoosingGame", &GameData::SaveLoosingGame},
        eng::Operation{"SaveCurrentLevelData", &GameData::SaveCurrentLevelData},
        eng::Operation{"SaveCoinData", &GameData::SaveCoinData}};

  private:
    void FirstRun();
    bool relicsMarked_ = false;
};

// A world's progress record, or null while the world has no GameData (a scene opened without the
// long-lived services, the tools).
MainGameData* StoredProgress(const eng::World& world);
// Writes that record, all 26 fields, when there is one.
void SaveProgress(const eng::World& world);

}  // namespace ps
