// What the online side takes from the deployment: the game server's address (empty: the game stays
// offline) and what an invitation names: the product and its page in the app store. One per engine; the
// game fills it from the deployment settings and PENTASHOT_SERVER_URL.
#pragma once

#include <string>

#include "platform/core/system.h"

namespace eng {
class World;
}

namespace ps {

class OnlineSettings : public eng::EngineSystem {
  public:
    std::string serverUrl;
    std::string productName;
    std::string storeDetailsAddress;  // the store's app-details page, asked with ?id=<packageId>
    std::string packageId;

    // Null when the world was built without the room (engine-only tests).
    static OnlineSettings* Find(const eng::World& world);
};

}  // namespace ps
