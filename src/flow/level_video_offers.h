// The level scene's rewarded-video offers, bound to their buttons when the level starts: more moves on
// the out-of-moves panel, double coins on the level-end panel, and the moves-granted panel's receive
// button. When no video comes (no fill, a display failure, an early close) the panel says so and keeps
// its other ways out.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class Text;
}

namespace ps {

class GameManager;

class LevelVideoOffers : public eng::Component {
  public:
    eng::Ref<eng::GameObject> rewardPanel;  // moves granted
    eng::Ref<eng::ui::Text> nextPanelCoinText;
    eng::Ref<eng::ui::Text> noVideoText;
    static constexpr auto fields =
        std::tuple{eng::Field{"rewardPanel", &LevelVideoOffers::rewardPanel},
                   eng::Field{"nextPanelCoinText", &LevelVideoOffers::nextPanelCoinText},
                   eng::Field{"noVideoText", &LevelVideoOffers::noVideoText}};

    void Start() override;
    void WatchMovesVideo();
    void WatchDoubleCoinVideo();
    void RecieveReward();
    static constexpr auto operations =
        std::tuple{eng::Operation{"WatchMovesVideo", &LevelVideoOffers::WatchMovesVideo},
                   eng::Operation{"WatchDoubleCoinVideo", &LevelVideoOffers::WatchDoubleCoinVideo},
                   eng::Operation{"RecieveReward", &LevelVideoOffers::RecieveReward}};

  private:
    void NoVideo(bool paid);
    eng::Ref<GameManager> gm_;
};

}  // namespace ps
