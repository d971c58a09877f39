// The process's open fonts, shared by every renderer and by text measuring. Internal to the room.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace eng {

class FontCache {
  public:
    static FontCache& Shared();
    ~FontCache();
    // Null when the font files are missing. Sizes are clamped to what is sensible on a phone screen.
    TTF_Font* Get(int pixelSize, bool bold);
    static int ClampSize(float pixelSize);

  private:
    FontCache() = default;
    bool Init();
    bool initialised_ = false, failed_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace eng
