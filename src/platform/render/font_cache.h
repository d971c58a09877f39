// The open fonts of a world, shared by its renderer and by text measuring. Internal to the room.
// Each world starts a FreeType library of its own on first use, so worlds on other threads never share
// one: FreeType lets threads work at once only on libraries (and their faces) of their own.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <utility>

#include "platform/render/font_face.h"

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
    FontFace* Get(int pixelSize, bool bold);
    static int ClampSize(float pixelSize);

  private:
    bool Init();
    FT_Library library_ = nullptr;
    bool failed_ = false;
    // Declared after the library, so faces close before it stops.
    std::map<std::pair<int, bool>, std::unique_ptr<FontFace>> fonts_;
};

}  // namespace eng
