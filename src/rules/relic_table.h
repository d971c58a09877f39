// The relic table's records: one relic per entry, relic number n at index n - 1.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace ps {

enum class RelicType : int { Common = 0, Rare = 1, SuperRare = 2 };

}  // namespace ps

template <>
struct eng::EnumRange<ps::RelicType> {
    static constexpr int min = 0, max = 2;
};

namespace ps {

// Upgrade cycles a relic takes before it is used up.
constexpr int UpgradeCycles(RelicType type) {
    return int(type) + 1;
}

// Coins and power-ups the first finished upgrade pays.
struct RelicRewards {
    int coin = 0;
    int rainbow = 0;
    int xRay = 0;
    int bomb = 0;
    int hammer = 0;
    static constexpr auto fields =
        std::tuple{eng::Field{"coin", &RelicRewards::coin}, eng::Field{"rainbow", &RelicRewards::rainbow},
                   eng::Field{"xRay", &RelicRewards::xRay}, eng::Field{"bomb", &RelicRewards::bomb},
                   eng::Field{"hammer", &RelicRewards::hammer}};
};

// A relic's picture as a description the render layer draws: a creature of five cells, rows from the top,
// 'X' a body cell, 'o' the body cell that carries the eye, '.' empty (the pentomino mask form of the
// sprite descriptions). `pentomino` names the piece (F, I, L, N, P, T, U, V, W, X, Y, Z) it is made of;
// `body` fills the cells, `accent` outlines them, `eye` is the eye's colour.
struct RelicPicture {
    std::string pentomino;
    std::vector<std::string> cells;
    eng::Color body = eng::Color::white();
    eng::Color accent = eng::Color::black();
    eng::Color eye = eng::Color::black();
    static constexpr auto fields =
        std::tuple{eng::Field{"pentomino", &RelicPicture::pentomino},
                   eng::Field{"cells", &RelicPicture::cells}, eng::Field{"body", &RelicPicture::body},
                   eng::Field{"accent", &RelicPicture::accent}, eng::Field{"eye", &RelicPicture::eye}};
};

struct DataBase {
    int relicID = 0;
    int NumberOfLevels = 1;  // pieces (cleared waves) that complete the relic
    RelicPicture relicSprite;
    RelicType relicType = RelicType::Common;
    RelicRewards relicRewards;
    // Run time only, false at start-up.
    bool canBeActivated = false;
    bool isUsed = false;

    static constexpr auto fields = std::tuple{
        eng::Field{"relicID", &DataBase::relicID}, eng::Field{"NumberOfLevels", &DataBase::NumberOfLevels},
        eng::Field{"relicSprite", &DataBase::relicSprite}, eng::Field{"relicType", &DataBase::relicType},
        eng::Field{"relicRewards", &DataBase::relicRewards}};
};

}  // namespace ps
