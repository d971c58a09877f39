/*
 * Wraps an image's pixels in an SDL surface and has SDL_image write that as a PNG, logging each
 * failure with its path.
 */
#include "platform/render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace eng {

bool SavePng(const Image& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0) {
        Debug::LogError("Renderer: no frame to save to " + path.string());
        return false;
    }
    // The surface borrows the image's pixels instead of copying them. SDL wants a mutable pointer,
    // hence the const_cast.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        Debug::LogError(std::string("Renderer: cannot save ") + path.string() + ": " + SDL_GetError());
        return false;
    }
    // With an error code, create_directories does not throw; if the folder could not be made, the
    // save below fails and is logged.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
    if (!ok) Debug::LogError(std::string("Renderer: cannot save ") + path.string() + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
