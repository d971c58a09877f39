// Points won on the wheel wait here, in the player's store, until the server confirms the grant: a claim
// that fails on the network is sent again (also after a restart) and is credited once per spin id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ps {

class WheelOutbox {
  public:
    static constexpr std::string_view kKey = "WheelOutbox";
    // The last point balance the server reported, for display.
    static constexpr std::string_view kBalanceKey = "PointBalance";

    struct Entry {
        std::string spinId;
        int amount = 0;
    };

    static std::vector<Entry> Pending();
    // False when the spin id is already waiting: a spin is queued once.
    static bool Add(const std::string& spinId, int amount);
    static void Remove(const std::string& spinId);
};

}  // namespace ps
