// Pictures saved as PNG files.
#pragma once

#include <filesystem>

#include "platform/render/sprite.h"

namespace eng {

// Writes RGBA pixels (rows from the top) as PNG, making the folder if needed. False, with an error naming
// the file logged, on failure.
bool SavePng(const Image& image, const std::filesystem::path& path);

}  // namespace eng
