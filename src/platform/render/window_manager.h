// Whether someone places the game's window: on X11 that is a window manager, which SDL asks to make the
// window fullscreen. With none (a bare X server, a kiosk, Xvfb) that request goes unanswered while SDL
// takes the window for the display's size, so the picture is drawn for a window that never grew.
#pragma once

#include <SDL.h>

namespace eng {

// True on systems that place windows themselves and on X11 with a window manager that says it runs
// (EWMH's _NET_SUPPORTING_WM_CHECK on the root window).
bool WindowManagerPlaces(SDL_Window* window);

}  // namespace eng
