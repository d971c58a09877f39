// Opening the daily challenge level from the menu, as the level map opens any level: LevelData gets the
// level's parameters and the level scene loads.
#pragma once

#include <string_view>

namespace eng {
class World;
}

namespace ps {

inline constexpr std::string_view kDailyDateKey = "DailyDate";
inline constexpr int kLevelSceneIndex = 2;

// The level the daily challenge button plays today: "DailyChallenge_ReachedLevel" (146 unset).
int DailyChallengeLevel();
// Fills LevelData for `levelNumber` and loads the level scene; false (logged) when there is no LevelData
// or no such level.
bool DetermineLevel(eng::World& world, int levelNumber);

}  // namespace ps
