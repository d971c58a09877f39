#include "rules/level_data.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "rules/level_tables_file.h"

namespace ps {

void LevelData::Awake() {
    if (eng::ClaimLongLived(this, Instance)) LoadTablesFile(*this, tablesFile);
}

std::string LevelData::WhyNoLevel(int levelNumber) const {
    std::string why = ps::WhyNoLevel(levelNumber, tables());
    if (why.empty()) return {};
    return (tablesFile.empty() ? std::string("the level tables") : tablesFile) + ": /LevelData" + why;
}

void LevelData::Apply(const LevelParameters& parameters) {
    level = parameters.firstWave;
    subLevelCount = parameters.subLevelCount;
    if (parameters.minBlockNum && parameters.maxBlockNum) {
        mainLevelMinBlockNum = *parameters.minBlockNum;
        mainLevelMaxBlockNum = *parameters.maxBlockNum;
    }
    mainLevelMinGrenades = parameters.minGrenades.value_or(0);
    mainLevelMaxGrenades = parameters.maxGrenades.value_or(0);
    if (parameters.moves) levelMoves = *parameters.moves;
}

}  // namespace ps
