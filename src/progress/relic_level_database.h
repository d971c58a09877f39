// RelicLevelDatabase: the long-lived relic table (content/Relics/RelicTable.json, read when its object is
// created). When it starts it loads the progress record, marks the relics whose upgrade cycles are all
// done, and recounts the completed relics by rarity into the record.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "rules/relic_table.h"

namespace ps {

class RelicLevelDatabase : public eng::Behaviour {
  public:
    // The relic table of a world, set by the first copy's Awake.
    static RelicLevelDatabase* relicDBins(const eng::World& world) {
        return world.SlotValue<RelicLevelDatabase>();
    }
    // "RelicUseds" + relic number: the upgrade cycles that relic has finished.
    static constexpr std::string_view kRelicUsedsKey = "RelicUseds";

    std::vector<DataBase> relicDB;  // relic n at index n - 1
    // Content file holding the table, relative to the content folder; empty keeps the values set on the
    // object.
    std::string tablesFile = "Relics/RelicTable.json";
    static constexpr auto fields = std::tuple{eng::Field{"relicDB", &RelicLevelDatabase::relicDB},
                                              eng::Field{"tablesFile", &RelicLevelDatabase::tablesFile}};

    // Scratch counters of the start-up recount; 0 outside it.
    int _commonRelicCollectedCount = 0;
    int _rareRelicCollectedCount = 0;
    int _superRareRelicCollectedCount = 0;

    void Awake() override;
    void Start() override;

    // Relic number n, or null when the table has no such relic.
    DataBase* Relic(int number);
    // The first daily-challenge relic number (LevelData's, or the built-in one without a LevelData).
    static int DailyChallengeStartingRelicNum(const eng::World& world);
    // The record has been loaded by this object's start.
    bool loaded() const { return loaded_; }

  private:
    void MarkUsedRelics();
    void RecountCompletedRelics();
    bool loaded_ = false;
};

// Relic `number` of a world's relic table; null without a table or such a relic.
DataBase* RelicNumbered(const eng::World& world, int number);

}  // namespace ps
