// A small pixel font for the report pictures: capitals, digits and a few signs, drawn as filled squares,
// so a picture reads the same on any machine with no font files.
#pragma once

#include <SDL.h>

#include <string_view>

namespace ps::author {

// Width in pixels of `text` at `scale` pixels per font dot; unknown characters count as spaces.
int PixelTextWidth(std::string_view text, int scale);
// Draws `text` with its top left corner at (x, y); lower-case letters are drawn as capitals.
void DrawPixelText(SDL_Surface* surface, int x, int y, std::string_view text, int scale, Uint32 colour);

}  // namespace ps::author
