// The open fonts of a world, shared by its renderer and by text measuring. Internal to the room.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace eng {

class World;

class FontCache {
  public:
    static FontCache& Of(World& world);
    // Those of the world running on this thread.
    static FontCache& Shared();
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // Null when the font files are missing. Sizes are clamped to what is sensible on a phone screen.
    TTF_Font* Get(int pixelSize, bool bold);
    static int ClampSize(float pixelSize);

  private:
    bool Init();
    bool initialised_ = false, failed_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace eng
