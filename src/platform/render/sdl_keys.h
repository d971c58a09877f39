// The SDL keys the game knows, as our key codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/core/input.h"

namespace eng {

std::optional<KeyCode> KeyFor(SDL_Keycode key);

}  // namespace eng
