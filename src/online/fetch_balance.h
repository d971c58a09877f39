// The menu header's points: the balance of the online client, pulsing while there is something to
// withdraw, and the controls that lead to the online panels. The panels live in the online screen (the
// wheel in the daily screen); a control asks the client for its panel and goes there.
#pragma once

#include <string>
#include <tuple>

#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"

namespace ps {

class PlayfabGameController;

class fetchBalance : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> MenuSatValueTxt;
    eng::Ref<eng::Animator> anim;
    int onlineScene = 7;
    int wheelScene = 8;

    static constexpr auto fields = std::tuple{eng::Field{"MenuSatValueTxt", &fetchBalance::MenuSatValueTxt},
                                              eng::Field{"anim", &fetchBalance::anim},
                                              eng::Field{"onlineScene", &fetchBalance::onlineScene},
                                              eng::Field{"wheelScene", &fetchBalance::wheelScene}};

    void RedeemPanel();
    void LuckyPanel();
    void SharePanel();
    void LeaderboardPanel();
    // Web pages and mail drafts only (the desktop refuses anything else).
    void OpenLink(std::string url);

    static constexpr auto operations =
        std::tuple{eng::Operation{"RedeemPanel", &fetchBalance::RedeemPanel},
                   eng::Operation{"LuckyPanel", &fetchBalance::LuckyPanel},
                   eng::Operation{"SharePanel", &fetchBalance::SharePanel},
                   eng::Operation{"LeaderboardPanel", &fetchBalance::LeaderboardPanel},
                   eng::Operation{"OpenLink", &fetchBalance::OpenLink}};

    void Start() override;
    void Update() override;

  private:
    void ShowBalance();
    // Goes to `scene` when the client kept the request for a panel it could not show here.
    void FollowRequest(PlayfabGameController* client, int scene);
};

}  // namespace ps
