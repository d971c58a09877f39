// LevelData: the long-lived carrier of the chosen level's parameters and of the level tables
// (content/Levels/LevelTables.json, read when its object is created).
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "rules/level_tables.h"

namespace ps {

struct MainGameData;

// Which area the menu scene opens on.
enum class CurrentScene : int { LevelScene = 0, AchievementScene = 1, StoreScene = 2, RelicScene = 3 };

// Who opens a level. The player (a map button, the level end's next level, the daily challenge) enters
// only with a heart left, and pays it when leaving the level (see flow/level_exits.h); a designer's or a
// test's `--level N` enters without one.
enum class LevelEntry { ByPlayer, Free };
enum class LevelOpening { Opened, NoSuchLevel, NoHeart };
// Whether the player may enter a level: a heart above 0 (no record counts as none).
bool MayEnterLevel(const MainGameData* progress);

class LevelData : public eng::Behaviour {
  public:
    // The chosen level of a world, set by the first copy's Awake.
    static LevelData* Instance(const eng::World& world) { return world.SlotValue<LevelData>(); }

    // Set by the menu when a level is chosen; read by the level scene.
    CurrentScene currentScene = CurrentScene::LevelScene;
    int level = 0;  // wave number of the chosen level's first wave
    int subLevelCount = 0;
    bool isDailyChallenge = false;
    int mainLevelMinBlockNum = 1;
    int mainLevelMaxBlockNum = 1;
    int levelMoves = 0;
    // The chosen level's ammunition draw (minGrenades inclusive, maxGrenades exclusive); 0 and 0 leave the
    // level controller's own range.
    int mainLevelMinGrenades = 0;
    int mainLevelMaxGrenades = 0;
    std::string mainBGsprite;  // resource name of the background picture
    int currentSelectedLevel = 0;

    // Editor-set.
    int dailyChallengeStartingRelicNum = kDailyChallengeStartingRelicNum;
    std::vector<LevelDataBase> levelDB;
    std::vector<SubLevelCountDB> subLevelCountDB;
    MovesDB movesDB;
    // Content file holding the tables, relative to the content folder; empty keeps the values set on the
    // object.
    std::string tablesFile = "Levels/LevelTables.json";

    static constexpr auto fields = std::tuple{
        eng::Field{"dailyChallengeStartingRelicNum", &LevelData::dailyChallengeStartingRelicNum},
        eng::Field{"levelDB", &LevelData::levelDB},
        eng::Field{"subLevelCountDB", &LevelData::subLevelCountDB},
        eng::Field{"movesDB", &LevelData::movesDB}, eng::Field{"tablesFile", &LevelData::tablesFile}};

    void Awake() override;

    LevelTablesView tables() const { return {levelDB, subLevelCountDB, movesDB}; }
    // The parameters of a level by the tables; nullopt when it resolves to nothing.
    std::optional<LevelParameters> Resolve(int levelNumber) const {
        return ResolveLevel(levelNumber, tables());
    }
    // Why a level resolves to nothing, naming the tables' file and the entry at fault.
    std::string WhyNoLevel(int levelNumber) const;
    // Puts a resolved level's wave numbers, brick range, ammunition range and moves into this object; the
    // brick range and the moves stay as they were when the tables have none for it, the ammunition range
    // goes back to the controller's own.
    void Apply(const LevelParameters& parameters);

    // Makes `levelNumber` the chosen level: its parameters, its number, whether it is a daily challenge
    // level, and the level map as the menu's area for the way back. A level the tables do not resolve
    // (logged), or a player without a heart (no record counts as none), changes nothing. Loading the level
    // scene is the caller's: behind the curtain, or at once.
    LevelOpening OpenLevel(int levelNumber, LevelEntry entry, const MainGameData* progress);
};

// Whether a world's menu stands on its level area (a world without a LevelData counts as on it).
bool OnLevelArea(const eng::World& world);

}  // namespace ps
