// The player's display name on the game server: read after login, asked for while the account has
// none, and changed from the name panel. A refused name keeps the panel open with the reason.
#pragma once

#include <string>

#include "online/online_panel_set.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;

class OnlineProfile {
  public:
    // Texts the player sees for the three ways a name change fails.
    static constexpr const char* kNameTaken = "*Name is already exist.";
    static constexpr const char* kNameInvalid = "*Use 3 to 20 letters, digits, spaces, - or _.";
    static constexpr const char* kNameOffline = "*No connection. Try again.";

    OnlineProfile(eng::Component& owner, const OnlineLogin& login, OnlinePanelSet& panels)
        : owner_(owner), login_(login), panels_(panels) {}

    void GetPlayerProfile();
    // Sends the text of the name field, when there is one.
    void SetName();
    void SetPlayerDisplayName(const std::string& displayName);
    // The account has no name yet: the name panel of any scene shows.
    bool needsName() const { return needsName_; }

  private:
    void AskForName();

    eng::Component& owner_;
    const OnlineLogin& login_;
    OnlinePanelSet& panels_;
    bool needsName_ = false;
};

}  // namespace ps
