// PentaminoCreatureLevelXMLManager: an authoring tool that keeps a list of relic numbers and levels in
// "Relic_Database.xml" in the streaming folder. No rule of the game reads it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace ps {

struct RelicLevelData {
    int relicNum = 0;
    int relicLevel = 0;
    static constexpr auto fields = std::tuple{eng::Field{"relicNum", &RelicLevelData::relicNum},
                                              eng::Field{"relicLevel", &RelicLevelData::relicLevel}};
};

struct RelicDatabase {
    std::vector<RelicLevelData> list;
    static constexpr auto fields = std::tuple{eng::Field{"list", &RelicDatabase::list}};
};

// <RelicDatabase><list><RelicLevelData><relicNum>1</relicNum><relicLevel>2</relicLevel></RelicLevelData>
// ...</list></RelicDatabase>
std::string RelicDatabaseXml(const RelicDatabase& database);
// nullopt, with `error` naming the place, for a file of another shape.
std::optional<RelicDatabase> ParseRelicDatabaseXml(const std::string& text, std::string& error);

class PentaminoCreatureLevelXMLManager : public eng::Behaviour {
  public:
    // The relic level file's keeper of a world, set by the first copy's Awake.
    static PentaminoCreatureLevelXMLManager* pentaIns(const eng::World& world) {
        return world.SlotValue<PentaminoCreatureLevelXMLManager>();
    }
    RelicDatabase relicDB;

    void Awake() override;
    void SaveData();
    void LoadData();
    static constexpr auto operations =
        std::tuple{eng::Operation{"SaveData", &PentaminoCreatureLevelXMLManager::SaveData},
                   eng::Operation{"LoadData", &PentaminoCreatureLevelXMLManager::LoadData}};

    static std::filesystem::path FilePath();
};

}  // namespace ps
