// Achievements: one goal of the achievements screen, measured against one statistic of the progress
// record. `id` keys its claim ("Achievements" + id); left at -1 it is the goal's position in the list,
// which is what claims stored before goals had ids mean, so give every goal added later an id of its own.
#pragma once

#include <string>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/render/sprite.h"
#include "rules/main_game_data.h"

namespace ps {

struct Achievements {
    enum class AffectingVariable : int {
        Coins = 0,
        Levels = 1,
        BrickBreaking = 2,
        BreakableRocksCleared = 3,
        RainbowMarbleUsedNum = 4,
        XRayVisionUsedNum = 5,
        BombUsedNum = 6,
        HammerUsedNum = 7,
        TotalRelicsCollected = 8,
        CommonRelicsCollected = 9,
        RareRelicsCollected = 10,
        SuperRareRelicsCollected = 11,
    };

    int id = -1;
    std::string title;
    std::string description;
    eng::Sprite achievementImage;
    eng::Sprite rewardImage;
    AffectingVariable affectingVariable = AffectingVariable::Coins;
    float variableAmount = 1;
    int rewardAmount = 0;
    static constexpr auto fields =
        std::tuple{eng::Field{"id", &Achievements::id},
                   eng::Field{"title", &Achievements::title},
                   eng::Field{"description", &Achievements::description},
                   eng::Field{"achievementImage", &Achievements::achievementImage},
                   eng::Field{"rewardImage", &Achievements::rewardImage},
                   eng::Field{"affectingVariable", &Achievements::affectingVariable},
                   eng::Field{"variableAmount", &Achievements::variableAmount},
                   eng::Field{"rewardAmount", &Achievements::rewardAmount}};

    // The statistic the goal measures; 0 for a value outside the table.
    static float Measure(AffectingVariable variable, const MainGameData& record);
};

}  // namespace ps

template <>
struct eng::EnumRange<ps::Achievements::AffectingVariable> {
    static constexpr int min = 0, max = 11;
};
