/*
 * Drains SDL's event queue and passes on what matters through Input's static functions. Pointer
 * positions go through hooks.toScreen, which must be set because it is called unchecked, while
 * toggleFullscreen may be empty. Mouse and touch share one pointer, and the finger being followed
 * is remembered between calls to Pump. Once quit_ is set, nothing here clears it.
 */
#include "platform/render/sdl_events.h"

#include "platform/core/input.h"
#include "platform/render/sdl_keys.h"

namespace eng {

bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_F11) return true;
    // The modifiers come from the event itself, and KMOD_ALT matches the left or the right Alt
    // key.
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

void SdlEventPump::WindowEvent(SDL_Window* window, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Not "hidden": SDL hides and shows a window it recreates for its renderer.
            Input::SetWindowFocused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Input::SetWindowFocused(true);
            break;
        // Being restored does not by itself mean having the keyboard, hence the question about the
        // focus flag.
        case SDL_WINDOWEVENT_RESTORED:
            // Some window managers restore a minimised window without a focus event of its own.
            if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0)
                Input::SetWindowFocused(true);
            break;
        default:
            break;
    }
}

void SdlEventPump::Pump(SDL_Window* window, const SdlWindowHooks& hooks) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                WindowEvent(window, e.window);
                break;
            case SDL_MOUSEMOTION:
                // SDL can make mouse events out of touches. The finger cases below already handle
                // those, so taking both would feed the pointer twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::SetPointer(hooks.toScreen({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // The position goes first, so that a press counts at its own place even when no
                // motion event came before it.
                Input::SetPointer(hooks.toScreen({float(e.button.x), float(e.button.y)}));
                Input::SetPointerDown(e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Precise values carry a trackpad's fractions; "flipped" is the system's natural scrolling.
                float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                // A flipped event with preciseY -0.5 is added as 0.5.
                Input::AddScroll({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int id = int(e.tfinger.fingerId);
                // A finger becomes the pointer only if it lands while none is followed. Others are
                // ignored, and one still down does not take over when the first lifts, since only
                // a new touch sets fingerActive_.
                if (e.type == SDL_FINGERDOWN && !fingerActive_) {
                    fingerActive_ = true;
                    fingerId_ = id;
                }
                if (!fingerActive_ || id != fingerId_) break;
                // Touch positions come as fractions of the window: 0.5 in a window 800 wide is x
                // 400, which toScreen can then map like a mouse position.
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window, &ww, &wh);
                Input::SetPointer(hooks.toScreen({e.tfinger.x * float(ww), e.tfinger.y * float(wh)}));
                if (e.type == SDL_FINGERDOWN) Input::SetPointerDown(true);
                if (e.type == SDL_FINGERUP) {
                    Input::SetPointerDown(false);
                    fingerActive_ = false;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The press and the release are both kept from the game. Auto-repeat is ignored,
                // so holding F11 switches only once.
                if (IsFullscreenToggle(e.key)) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && hooks.toggleFullscreen)
                        hooks.toggleFullscreen();
                    break;
                }
                if (auto key = KeyFor(e.key.keysym.sym)) Input::SetKey(*key, e.type == SDL_KEYDOWN);
                // SDL reports these two as keys and not as typed text, so they are added as
                // control characters. Repeats count too, so a held Backspace keeps adding them.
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
