// Where the window was and how large, kept in the data folder between runs ("window.json"; never in the
// player's store, which travels with the progress). A restored window is clamped onto a display that is
// there now, so a monitor unplugged since the last run cannot leave the window out of sight.
#pragma once

#include <filesystem>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"

namespace eng {

inline constexpr const char* kWindowPlacementFile = "window.json";

struct WindowPlacement {
    int x = 0, y = 0;  // top-left corner, in desktop points
    int width = 0, height = 0;
    bool fullscreen = false;
    static constexpr auto fields =
        std::tuple{Field{"x", &WindowPlacement::x}, Field{"y", &WindowPlacement::y},
                   Field{"width", &WindowPlacement::width}, Field{"height", &WindowPlacement::height},
                   Field{"fullscreen", &WindowPlacement::fullscreen}};
};

// A display's usable area, in desktop points.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// Nullopt, with a log line naming the file, when it is absent or cannot be read.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);
bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

// The placement moved and shrunk, as little as it takes, to lie whole on the display it overlaps most (the
// first display when it overlaps none, centred there), and no smaller than the minimum size.
WindowPlacement ClampToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays,
                                int minWidth, int minHeight);

}  // namespace eng
