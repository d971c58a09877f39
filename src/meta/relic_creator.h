// RelicCreator: the relic collection screen: tabs over panels of relic items, and the detail image of the
// item last chosen.
#pragma once

#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace ps {

// Found by type from elsewhere: DraggableRelic looks it up for the lock picture and the detail
// image, and InternetChecking calls DisableRelicGO through its own reference when it is disabled.
class RelicCreator : public eng::Behaviour {
  public:
    eng::Sprite redSprite;     // the tabs not selected
    eng::Sprite yellowSprite;  // the selected tab
    // Its content is pointed at the selected tab's panel, so one scroll area serves all tabs.
    eng::Ref<eng::ui::ScrollRect> scrollGO;
    std::vector<eng::Ref<eng::ui::Image>> buttonGO;         // tab buttons
    std::vector<eng::Ref<eng::ui::RectTransform>> panelGO;  // one content panel per tab
    // Hidden by DisableRelicGO and shown again by the next successful SetRelicImage.
    eng::Ref<eng::ui::Image> relicImagePanel;
    // Read by DraggableRelic::Start for items that are still locked.
    eng::Sprite lockSprite;
    static constexpr auto fields = std::tuple{eng::Field{"redSprite", &RelicCreator::redSprite},
                                              eng::Field{"yellowSprite", &RelicCreator::yellowSprite},
                                              eng::Field{"scrollGO", &RelicCreator::scrollGO},
                                              eng::Field{"buttonGO", &RelicCreator::buttonGO},
                                              eng::Field{"panelGO", &RelicCreator::panelGO},
                                              eng::Field{"relicImagePanel", &RelicCreator::relicImagePanel},
                                              eng::Field{"lockSprite", &RelicCreator::lockSprite}};

    void LoadLevel(int level);
    void ChangeRelicButton(int buttonID);
    // Takes no relic number: it acts on whatever is selected in the user interface, and does
    // nothing for a locked item.
    void SetRelicImage();
    // Destroys active child objects instead of hiding them, so they cannot simply be switched on
    // again.
    void DisableRelicGO();
    static constexpr auto operations =
        std::tuple{eng::Operation{"LoadLevel", &RelicCreator::LoadLevel},
                   eng::Operation{"ChangeRelicButton", &RelicCreator::ChangeRelicButton},
                   eng::Operation{"SetRelicImage", &RelicCreator::SetRelicImage},
                   eng::Operation{"DisableRelicGO", &RelicCreator::DisableRelicGO}};

    int selectedTab() const { return selectedTab_; }

  private:
    // Changed only by ChangeRelicButton after its range check. Not listed in `fields`.
    int selectedTab_ = 0;
};

}  // namespace ps
