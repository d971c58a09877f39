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
// Opens `levelNumber` as the player would (a heart needed, see LevelData::OpenLevel) and loads the level
// scene at once; false (logged) when there is no LevelData, no such level or no heart.
bool DetermineLevel(eng::World& world, int levelNumber);

}  // namespace ps
