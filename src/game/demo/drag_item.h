// A control the player drags across the canvas. Dropped on a DropSlot it stays there; dropped anywhere
// else it goes back to where the drag began.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/pointer_event.h"

namespace ps {

class DropSlot;

class DragItem : public eng::Component {
  public:
    // The slot holding the item, or null.
    DropSlot* slot() const { return state_->slot.get(); }
    bool dragging() const { return state_->dragging; }

    // Called by the slot the item is dropped on, before the drag ends.
    void PlaceOn(DropSlot& slot);

    void Awake() override;
    void OnBeginDrag(eng::PointerEventData& data) override;
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;

  private:
    void SetBlocksRaycasts(bool blocks);

    struct State {
        eng::Vec3 home;
        eng::Vec2 grab;  // from the pointer to the item's pivot
        eng::Ref<DropSlot> slot;
        bool dragging = false;
    };
    eng::NotCopied<State> state_;
};

}  // namespace ps
