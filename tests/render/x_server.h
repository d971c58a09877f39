// The game's window as the X server has it, whatever SDL believes (Xlib's names stay out of the tests).
#pragma once

#include <string>

namespace rendertest {

struct XWindowSize {
    int width = 0, height = 0;
    bool operator==(const XWindowSize&) const = default;
};

// The size of the top-level window titled `title` on $DISPLAY; zero when there is none. With no window
// manager it is a child of the root, not framed.
XWindowSize TopLevelWindowSize(const std::string& title);

}  // namespace rendertest
