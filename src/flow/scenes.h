// Build indices of the game's scenes and the wait that covers every scene change.
#pragma once

namespace ps {

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kLevelScene = 2;

// Seconds the closing curtain takes before the next scene starts loading.
inline constexpr float kCurtainSeconds = 0.6f;

}  // namespace ps
