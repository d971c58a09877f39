// The level-end panel's count-up (`AnimateLevelValues`): it starts each time the panel is shown. Coins,
// then relic pieces, count up one at a time, the relic bar rises, a completed relic lights its button, and
// an interstitial is asked for. A press while it counts shows the final figures at once.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace eng::ui {
class Text;
class Image;
class Button;
}  // namespace eng::ui

namespace ps {

class GameManager;

class LevelEndPanel : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> nextPanelCoinText;
    eng::Ref<eng::ui::Text> pieceCollectedText;
    eng::Ref<eng::ui::Image> nextPanelRelicProgressImage;
    eng::Ref<eng::GameObject> relicCountBurstFX;
    eng::Ref<eng::GameObject> relicFillFX;
    eng::Ref<eng::ui::Button> relicShowUpGO;
    eng::Sprite relicShowUpSprite;
    static constexpr auto fields =
        std::tuple{eng::Field{"nextPanelCoinText", &LevelEndPanel::nextPanelCoinText},
                   eng::Field{"pieceCollectedText", &LevelEndPanel::pieceCollectedText},
                   eng::Field{"nextPanelRelicProgressImage", &LevelEndPanel::nextPanelRelicProgressImage},
                   eng::Field{"relicCountBurstFX", &LevelEndPanel::relicCountBurstFX},
                   eng::Field{"relicFillFX", &LevelEndPanel::relicFillFX},
                   eng::Field{"relicShowUpGO", &LevelEndPanel::relicShowUpGO},
                   eng::Field{"relicShowUpSprite", &LevelEndPanel::relicShowUpSprite}};

    void OnEnable() override;
    void Update() override;
    bool counting() const { return counting_; }
    // When the interstitial was asked for (game time), or a negative number before.
    double interstitialAskedAt() const { return interstitialAskedAt_; }

  private:
    eng::Routine AnimateLevelValues();
    bool counting_ = false;
    bool skip_ = false;
    bool armed_ = false;  // the press that opened the panel does not skip it
    double interstitialAskedAt_ = -1;
};

}  // namespace ps
