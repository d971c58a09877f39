// The lucky wheel's table as the wheel shows it: eight pieces in wheel order with their pictures, and the
// wheel angle that brings each under the pointer. Its rules (categories, amounts, chances, the draw) are the
// server's as well: wheel_rules/, read from the same content/Daily/LuckyWheel.json.
#pragma once

#include <array>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/ui/named_enum.h"
#include "wheel_rules/table.h"

namespace ps {

using RewardEnum = wheel::Category;

struct PieceFeatures {
    RewardEnum rewardCategory = RewardEnum::None;
    eng::Color backgroundColor = eng::Color::white();
    std::string backgroundSprite;  // picture names
    std::string rewardIcon;
    int rewardAmount = 0;  // coins or points; 0 or less is no prize
    int rewardChance = 0;  // threshold against a draw of 0..99 in the controlled draw
    std::string confetiIcon;

    static constexpr auto fields =
        std::tuple{eng::Field{"rewardCategory", &PieceFeatures::rewardCategory},
                   eng::Field{"backgroundColor", &PieceFeatures::backgroundColor},
                   eng::Field{"backgroundSprite", &PieceFeatures::backgroundSprite},
                   eng::Field{"rewardIcon", &PieceFeatures::rewardIcon},
                   eng::Field{"rewardAmount", &PieceFeatures::rewardAmount},
                   eng::Field{"rewardChance", &PieceFeatures::rewardChance},
                   eng::Field{"confetiIcon", &PieceFeatures::confetiIcon}};
};

struct CategoryIcons {
    RewardEnum category = RewardEnum::None;
    std::string rewardIcon;
    static constexpr auto fields = std::tuple{eng::Field{"category", &CategoryIcons::category},
                                              eng::Field{"rewardIcon", &CategoryIcons::rewardIcon}};
};

inline constexpr int kWheelPieces = wheel::kPieceCount;
inline constexpr std::array<float, kWheelPieces> kDefaultSectorAngles{-90,  -135, -180, -225,
                                                                      -270, -315, -360, -45};

// The rules part of the pieces shown, for the shared draw.
wheel::Table RulesTable(const std::vector<PieceFeatures>& pieces, bool controlled);

// The piece under the pointer at any angle of the wheel: the one whose resting angle is nearest, so the
// header, the rest and the pay-out name the same piece; -1 with no pieces.
int PieceUnderPointer(float wheelDegrees, std::span<const float> sectorsAngles);
// What a piece pays, as the wheel says it: "25 coins", "1 heart", "20 points", "no prize".
std::string PrizeName(RewardEnum category, int amount);

// The eased share of a spin at t in 0..1: a smooth start and stop for easing 1 and 2, a quick start and
// slow stop for easing 0.
float EaseSpin(float t, int easing);

}  // namespace ps

namespace eng::ui {
template <>
struct EnumNames<ps::RewardEnum> {
    static constexpr std::array names = wheel::kCategoryNames;
};
}  // namespace eng::ui

namespace eng {
template <>
struct FieldIO<ps::RewardEnum> : ui::NamedEnumIO<ps::RewardEnum> {};
}  // namespace eng
