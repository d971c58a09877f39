/*
 * Maps SDL key codes to the game's own through one switch; a key not listed gives nullopt, which
 * SdlEventPump skips.
 */
#include "platform/render/sdl_keys.h"

namespace eng {

std::optional<KeyCode> KeyFor(SDL_Keycode key) {
    switch (key) {
        // Android's back button arrives as SDLK_AC_BACK and so acts as Escape, just as the
        // keypad's Enter acts as Return below.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        default:
            return std::nullopt;
    }
}

}  // namespace eng
