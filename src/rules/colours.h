// The brick colour table: one row per colour, for bricks, marbles, the colour wheel, the ammunition, the
// snapshot loader, the grid builder and the autoplayer. Equal tags mean equal colour.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/math.h"
#include "rules/play_state.h"

namespace ps {

struct BrickColourInfo {
    int index;
    std::string_view name;
    eng::Color drawn;
    eng::Color developmentTint;  // the tint a development build gives a brick of this tag
    std::string_view tag;        // the tag of bricks and marbles of this colour
    std::string_view brickTemplate;
    std::int32_t PlayState::*ammunition;
    std::string_view outOfAmmunitionLog;
};

inline constexpr int kBrickColourCount = 4;
inline constexpr eng::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr std::array<BrickColourInfo, kBrickColourCount> kBrickColours{{
    {0,
     "red",
     {1, 0, 0, 1},
     {1, 0, 0, 1},
     "RedSquare",
     "Prefabs/RedBlock",
     &PlayState::redClicked,
     "Red out of AMMO !!!"},
    // Blue bricks are drawn cyan; the development tint is plain blue.
    {1,
     "blue",
     {0, 1, 1, 1},
     {0, 0, 1, 1},
     "BlueSquare",
     "Prefabs/BlueBlock",
     &PlayState::blueClicked,
     "Blue out of AMMO !!!"},
    {2, "yellow", kYellow, kYellow, "YellowSquare", "Prefabs/YellowBlock", &PlayState::yellowClicked,
     "yellow out of AMMO !!!"},
    {3,
     "green",
     {0, 1, 0, 1},
     {0, 1, 0, 1},
     "GreenSquare",
     "Prefabs/GreenBlock",
     &PlayState::greenClicked,
     "Green out of AMMO !!!"},
}};

// Power-up marbles: their tags and their indices among the marble templates (after the four colours).
inline constexpr std::string_view kRainbowTag = "Rainbow";
inline constexpr std::string_view kBombTag = "Bomb";
inline constexpr int kRainbowMarbleIndex = 4;
inline constexpr int kBombMarbleIndex = 5;

// The colour index of a brick or marble tag, or -1 for any other tag.
int BrickColourOfTag(std::string_view tag);
// Whether a tag is a marble's: one of the colours, or a power-up marble.
bool IsMarbleTag(std::string_view tag);

}  // namespace ps
