/*
 * Asks the X server, over a connection opened and closed within the call, for the size of the root
 * window's child with a given title.
 */
#include "x_server.h"

#include <X11/Xlib.h>

namespace rendertest {

XWindowSize TopLevelWindowSize(const std::string& title) {
    XWindowSize size;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return size;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) == 0 || name == nullptr) continue;
        if (title == name) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) != 0) size = {a.width, a.height};
        }
        // Xlib allocated the name, so it is freed here. The loop goes on after a match, so of
        // several windows with the title the last one measured wins.
        XFree(name);
    }
    if (children != nullptr) XFree(children);
    XCloseDisplay(display);
    return size;
}

}  // namespace rendertest
