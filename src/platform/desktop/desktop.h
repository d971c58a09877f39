// What the game asks of the desktop it runs on: the clipboard and the system's handler for links
// (browser, mail program). A window run uses the real desktop; a headless run records what was asked, so
// tests read it back and nothing leaves the machine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/system.h"

namespace eng {

class World;

class Desktop {
  public:
    virtual ~Desktop() = default;
    // Each returns false when the desktop refused or could not do it; the reason is logged.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual bool OpenLink(const std::string& url) = 0;
};

// Links handed to the desktop are web pages and mail drafts only: a link read from a reply or a file
// must not start an arbitrary handler (file:, custom schemes) on the player's machine.
bool IsOpenableLink(std::string_view url);

// The clipboard of the SDL video subsystem and SDL's link opener (xdg-open, given the link as one
// argument, no shell).
class SystemDesktop : public Desktop {
  public:
    bool SetClipboardText(const std::string& text) override;
    bool OpenLink(const std::string& url) override;
};

class RecordingDesktop : public Desktop {
  public:
    bool SetClipboardText(const std::string& text) override;
    bool OpenLink(const std::string& url) override;

    const std::string& clipboard() const { return clipboard_; }
    const std::vector<std::string>& openedLinks() const { return links_; }

  private:
    std::string clipboard_;
    std::vector<std::string> links_;
};

// The engine room holding the desktop service, one per engine.
class DesktopRoom : public EngineSystem {
  public:
    explicit DesktopRoom(std::unique_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}
    Desktop& desktop() { return *desktop_; }
    // The world's desktop; throws when the world was built without the room.
    static Desktop& Of(World& world);

  private:
    std::unique_ptr<Desktop> desktop_;
};

}  // namespace eng
