/*
 * Reads and writes the window's placement as a JSON record and fits a placement to the displays
 * present now. Loading turns a missing file, bad JSON or a size that is not positive into a log
 * line and nullopt, so the caller only has to choose a default. ClampToDisplays picks a display
 * first, then shrinks, then moves.
 */
#include "platform/render/window_placement.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/records.h"

namespace eng {
namespace {

// Shared area, 0 when they only touch. Both sides are tested, as two negative lengths would
// multiply to a positive area.
long long Overlap(const WindowPlacement& p, const DisplayArea& d) {
    long long w = std::min(p.x + p.width, d.x + d.width) - std::max(p.x, d.x);
    long long h = std::min(p.y + p.height, d.y + d.height) - std::max(p.y, d.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Debug::Log("Window: no saved size in " + file.string() + ", opening at the default size");
        return std::nullopt;
    }
    try {
        auto text = Files::ReadText(file);
        if (!text) throw std::runtime_error("cannot read the file");
        WindowPlacement placement;
        RecordFromJson(Json::parse(*text), placement, file.string());
        if (placement.width <= 0 || placement.height <= 0)
            throw std::runtime_error("width and height must be above 0");
        return placement;
    } catch (const std::exception& e) {
        Debug::LogWarning("Window: " + file.string() + " is unreadable (" + e.what() +
                          "), opening at the default size");
        return std::nullopt;
    }
}

bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement) {
    if (Files::WriteText(file, RecordToJson(placement).dump(1) + "\n")) return true;
    Debug::LogWarning("Window: could not save the window's size to " + file.string());
    return false;
}

WindowPlacement ClampToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays, int minWidth,
                                int minHeight) {
    p.width = std::max(p.width, minWidth);
    p.height = std::max(p.height, minHeight);
    if (displays.empty()) return p;
    const DisplayArea* best = &displays.front();
    long long bestOverlap = 0;
    for (const DisplayArea& d : displays)
        if (long long o = Overlap(p, d); o > bestOverlap) {
            bestOverlap = o;
            best = &d;
        }
    const DisplayArea& d = *best;
    // Applied after the minimum, so on a display smaller than the minimum the display's size wins.
    p.width = std::min(p.width, std::max(d.width, 1));
    p.height = std::min(p.height, std::max(d.height, 1));
    if (bestOverlap == 0) {
        p.x = d.x + (d.width - p.width) / 2;
        p.y = d.y + (d.height - p.height) / 2;
    }
    // The shrink has to come first: a window wider than its display would put the upper bound
    // below the lower, which std::clamp forbids. On a display from 0 to 1920, a window 405 wide at
    // x 1800 moves to 1515.
    p.x = std::clamp(p.x, d.x, d.x + d.width - p.width);
    p.y = std::clamp(p.y, d.y, d.y + d.height - p.height);
    return p;
}

}  // namespace eng
