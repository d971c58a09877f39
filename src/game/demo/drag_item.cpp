#include "game/demo/drag_item.h"

#include "game/demo/drop_slot.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace ps {

void DragItem::Awake() {
    // While dragged the item sits under the pointer; without a group to let hits through, the drop
    // would land on the item itself instead of the slot below.
    if (GetComponent<eng::ui::CanvasGroup>() == nullptr) gameObject()->AddComponent<eng::ui::CanvasGroup>();
}

void DragItem::OnBeginDrag(eng::PointerEventData& data) {
    State& s = *state_;
    if (DropSlot* held = s.slot.get()) {
        held->Release(*this);
    } else {
        s.home = transform().position();
    }
    s.slot.reset();
    s.dragging = true;
    eng::Vec3 at = transform().position();
    s.grab = eng::Vec2{at.x, at.y} - data.pressPosition;
    SetBlocksRaycasts(false);
    // Drawn over its siblings (the slot among them) while it moves.
    eng::Transform* t = &transform();
    if (t->parent() != nullptr) t->SetSiblingIndex(t->parent()->childCount() - 1);
}

void DragItem::OnDrag(eng::PointerEventData& data) {
    if (!state_->dragging) return;
    eng::Vec2 p = data.position + state_->grab;
    transform().SetPosition({p.x, p.y, transform().position().z});
}

void DragItem::PlaceOn(DropSlot& slot) {
    state_->slot = &slot;
}

void DragItem::OnEndDrag(eng::PointerEventData&) {
    State& s = *state_;
    s.dragging = false;
    SetBlocksRaycasts(true);
    if (DropSlot* target = s.slot.get()) {
        eng::Vec2 centre = target->center();
        transform().SetPosition({centre.x, centre.y, transform().position().z});
    } else {
        transform().SetPosition(s.home);
    }
}

void DragItem::SetBlocksRaycasts(bool blocks) {
    if (auto* group = GetComponent<eng::ui::CanvasGroup>()) group->blocksRaycasts = blocks;
}

}  // namespace ps
