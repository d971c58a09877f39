#include "platform/render/sdl_events.h"

#include "platform/core/input.h"
#include "platform/render/sdl_keys.h"

namespace eng {

void SdlEventPump::Pump(SDL_Window* window, const std::function<Vec2(Vec2)>& toScreen) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::SetPointer(toScreen({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::SetPointer(toScreen({float(e.button.x), float(e.button.y)}));
                Input::SetPointerDown(e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int id = int(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && !fingerActive_) {
                    fingerActive_ = true;
                    fingerId_ = id;
                }
                if (!fingerActive_ || id != fingerId_) break;
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window, &ww, &wh);
                Input::SetPointer(toScreen({e.tfinger.x * float(ww), e.tfinger.y * float(wh)}));
                if (e.type == SDL_FINGERDOWN) Input::SetPointerDown(true);
                if (e.type == SDL_FINGERUP) {
                    Input::SetPointerDown(false);
                    fingerActive_ = false;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (auto key = KeyFor(e.key.keysym.sym)) Input::SetKey(*key, e.type == SDL_KEYDOWN);
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Input::AddText("\b");
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN) Input::AddText("\n");
                break;
            case SDL_TEXTINPUT:
                Input::AddText(e.text.text);
                break;
            default:
                break;
        }
    }
}

}  // namespace eng
