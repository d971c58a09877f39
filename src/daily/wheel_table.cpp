/*
 * Holds the wheel's calculations, free of any object's state: the pieces cut down to what the draw
 * rules need, the piece at an angle, the prize's wording and the easing of a spin.
 */
#include "daily/wheel_table.h"

#include <algorithm>
#include <cmath>

namespace ps {

wheel::Table RulesTable(const std::vector<PieceFeatures>& pieces, bool controlled) {
    wheel::Table table;
    table.controlled = controlled;
    for (const PieceFeatures& p : pieces)
        table.pieces.push_back({p.rewardCategory, p.rewardAmount, p.rewardChance});
    return table;
}

int PieceUnderPointer(float wheelDegrees, std::span<const float> sectorsAngles) {
    int nearest = -1;
    float best = 0;
    for (std::size_t i = 0; i < sectorsAngles.size(); ++i) {
        // The shortest way round the circle, 0 to 180: a wheel at 0 is 0 apart from a resting
        // angle of -360.
        float apart = std::fabs(std::remainder(wheelDegrees - sectorsAngles[i], 360.f));
        // On a tie the lower index stays: -112.5 is 22.5 from both -90 and -135 and gives piece 0.
        if (nearest < 0 || apart < best) {
            nearest = int(i);
            best = apart;
        }
    }
    return nearest;
}

std::string PrizeName(RewardEnum category, int amount) {
    if (amount <= 0 || category == RewardEnum::None) return "no prize";
    const std::string n = std::to_string(amount);
    const bool one = amount == 1;
    switch (category) {
        case RewardEnum::Gold:
            return n + (one ? " coin" : " coins");
        case RewardEnum::Life:
            return n + (one ? " heart" : " hearts");
        case RewardEnum::Money:
            return n + (one ? " point" : " points");
        case RewardEnum::Energy:
            return n + " energy";
        default:
            return n + (one ? " gem" : " gems");
    }
}

float EaseSpin(float t, int easing) {
    t = std::clamp(t, 0.f, 1.f);
    // Halfway through the time, easing 0 has covered 0.75 of the way and the other curve 0.5.
    float e = easing == 0 ? 1 - (1 - t) * (1 - t) : t * t * t * (t * (6 * t - 15) + 10);
    return std::clamp(e, 0.f, 1.f);
}

}  // namespace ps
