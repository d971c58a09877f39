// DraggableRelic: one item of the relic collection's list. A complete relic shows its picture and can be
// dragged onto the upgrade slot; a locked one shows the lock and stays put.
#pragma once

#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/pointer_event.h"

namespace ps {

class DraggableRelic : public eng::Behaviour {
  public:
    int relicNum = 0;
    eng::Ref<eng::GameObject> parentToReturnTo;  // run time: where the item goes back after a drag
    static constexpr auto fields = std::tuple{eng::Field{"relicNum", &DraggableRelic::relicNum}};

    bool unlocked() const;
    // The item's button: show this relic in the collection's detail image.
    void Select();
    static constexpr auto operations = std::tuple{eng::Operation{"Select", &DraggableRelic::Select}};

    void Start() override;
    void OnBeginDrag(eng::PointerEventData& data) override;
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;

  private:
    void SetBlocksRaycasts(bool blocks);
    struct Drag {
        bool active = false;
        int siblingIndex = 0;
    };
    eng::NotCopied<Drag> drag_;
};

}  // namespace ps
