// Build indices of the game's scenes and the wait that covers every scene change.
#pragma once

namespace ps {

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kLevelScene = 2;
// The screens around play, entered from the menu (and the store from the level's heart panel).
inline constexpr int kRelicCollectionScene = 4;
inline constexpr int kStoreScene = 5;
inline constexpr int kAchievementScene = 6;
// The online screen (name, points, leaderboard), and the daily gift with the lucky wheel.
inline constexpr int kOnlineScene = 7;
inline constexpr int kDailyScene = 8;

// Seconds the closing curtain takes before the next scene starts loading.
inline constexpr float kCurtainSeconds = 0.6f;

}  // namespace ps
