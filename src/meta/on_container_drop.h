// OnContainerDrop: the upgrade slot. A complete relic that still has cycles left, dropped here while the
// slot is free and the clock has a time, starts its upgrade timer (TimerAndRewardScript).
#pragma once

#include <tuple>

#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_event.h"

namespace ps {

class TimerAndRewardScript;

class OnContainerDrop : public eng::Behaviour {
  public:
    // Set while a relic upgrades here; the slot is a screen's only one, so it lives on the slot.
    bool isContainerInUse = false;
    eng::Ref<eng::ui::Image> deactivatedImage;
    eng::Ref<eng::ui::Image> deactivatedChildImage;
    eng::Ref<eng::GameObject> deactivatedRelic;
    eng::Ref<eng::Animator> barGraphAnim;
    eng::Ref<eng::ui::Image> currentRelicImage;
    eng::Ref<TimerAndRewardScript> timer;
    static constexpr auto fields =
        std::tuple{eng::Field{"barGraphAnim", &OnContainerDrop::barGraphAnim},
                   eng::Field{"currentRelicImage", &OnContainerDrop::currentRelicImage}};

    void OnEnable() override;
    void OnDrop(eng::PointerEventData& data) override;

    // The timer is done: the relic goes back to the list.
    void Free();
    void HideCurrentRelic();

  private:
    void ShowRelic(int number);
};

}  // namespace ps
