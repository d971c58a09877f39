// The four power-ups: their numbers, stocks, used counters and titles, and the activation steps common to
// all of them (the rainbow, bomb and x-ray on the aimer, the hammer on the level controller).
//
// Rules of our own, where the plain steps would cheat or confuse the player:
//  - A power-up is activated only while the shot is the player's (`idle`); its stock is never spent twice
//    for one load.
//  - Cancelling gives back every power-up that is loaded, not only the first found; it restores the colour
//    wheel's selection only when a rainbow or bomb had replaced it, so cancelling an x-ray or a hammer
//    leaves the selected colour alone. A hammer whose target is chosen can no longer be cancelled.
//  - A loaded rainbow or bomb whose aim is abandoned (the pointer leaves the aim region before release)
//    stays loaded for the next press, with its cancel panel.
//  - Without a title effect to end it, the activation hands the shot back at once rather than leaving the
//    player in UiMode for ever.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "rules/main_game_data.h"
#include "rules/play_state.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace ps {

class TrajectoryScript;
class GameManager;

enum class PowerUp : std::int32_t { hammer = 0, xRay = 1, bomb = 2, rainbow = 3 };
inline constexpr int kPowerUpCount = 4;

struct PowerUpInfo {
    std::int32_t MainGameData::*stock;
    std::int32_t PlayState::*used;
    std::string_view title;
};

inline constexpr std::array<PowerUpInfo, kPowerUpCount> kPowerUps{{
    {&MainGameData::hammerCount, &PlayState::_hammerUsedCount, "Hammer"},
    {&MainGameData::xRayCount, &PlayState::_xRayUsedCount, "X Ray"},
    {&MainGameData::bombCount, &PlayState::_bombUsedCount, "Bomb"},
    {&MainGameData::rainbowCount, &PlayState::_rainbowMarbleUsedCount, "Rainbow"},
}};

// The stored stock of a power-up; null without a progress record or for another number.
std::int32_t* PowerUpStock(const eng::World& world, int number);

// Activates power-up `number` as the panel's buttons do: with stock, the common steps around `ownSteps`
// (trigger, own steps, UiMode, the cancel panel, the title effect, the counters); with none, UiMode and the
// purchase panel. Returns whether it was activated.
bool ActivatePowerUp(PowerUp number, TrajectoryScript& aimer, GameManager& gm, eng::GameObject* titleFX,
                     eng::GameObject* canvasParent, const std::function<void()>& ownSteps);

// Gives one of power-up `number` back: its used counter down, its stock up, its count shown.
void RefundPowerUp(PowerUp number, GameManager& gm);

}  // namespace ps
