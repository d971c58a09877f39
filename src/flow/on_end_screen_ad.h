// The end-of-level panels: each time one shows, an interstitial is asked for, and a won map level is
// offered to the leaderboard as the player's high score (sent once the server has verified a won run; the
// run's own claim goes from the online client when the level ends). The won panel's
// count-up asks for its own interstitial once the figures are shown, so there this one is left out.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace ps {

class OnEndScreenAd : public eng::Component {
  public:
    bool isWin = false;
    static constexpr auto fields = std::tuple{eng::Field{"isWin", &OnEndScreenAd::isWin}};

    void OnEnable() override;
};

}  // namespace ps
