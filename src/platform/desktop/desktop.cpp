/*
 * Passes clipboard text and links on to SDL or, in the recording variant, keeps them in memory to
 * be read back. Both variants put a link through the same filter first, so one the filter turns
 * down is refused in either. Callers reach whichever variant is installed through the room
 * registered in their World.
 */
#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {

bool IsOpenableLink(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        return url.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (!starts("http://") && !starts("https://") && !starts("mailto:")) return false;
    // Control characters and spaces never belong in a link; they are how a link smuggles a second one.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool SystemDesktop::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Debug::LogWarning(std::string("The clipboard could not be set: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SystemDesktop::OpenLink(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Debug::LogWarning("A link that is not a web page or a mail draft was not opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning(std::string("The link could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool RecordingDesktop::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    return true;
}

bool RecordingDesktop::OpenLink(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Debug::LogWarning("A link that is not a web page or a mail draft was not opened");
        return false;
    }
    links_.push_back(url);
    return true;
}

Desktop& DesktopRoom::Of(World& world) {
    // The lookup is by exact type, so the room must have been added to the world as a DesktopRoom.
    if (auto* room = world.GetSystem<DesktopRoom>()) return room->desktop();
    throw std::logic_error("this world has no desktop room");
}

}  // namespace eng
