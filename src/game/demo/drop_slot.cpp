/*
 * Takes a dropped item, remembers it and shows itself as full until the item is dragged off.
 * DragItem calls Release when a new drag begins; OnDrop answers with PlaceOn, and the item moves
 * to center() when its drag ends.
 */
#include "game/demo/drop_slot.h"

#include "game/demo/drag_item.h"
#include "platform/ui/rect_transform.h"

namespace ps {

void DropSlot::Awake() {
    if (!image) image = GetComponent<eng::ui::Image>();
}

eng::Vec2 DropSlot::center() const {
    if (auto* rect = GetComponent<eng::ui::RectTransform>()) return rect->screenRect().center();
    eng::Vec3 p = transform().position();
    return {p.x, p.y};
}

void DropSlot::OnDrop(eng::PointerEventData& data) {
    eng::GameObject* dragged = data.pointerDrag.get();
    DragItem* item = dragged != nullptr ? dragged->GetComponent<DragItem>() : nullptr;
    if (item == nullptr) return;
    // One item at a time: a slot that is taken refuses the drop, and the newcomer goes home.
    if (DragItem* current = held(); current != nullptr && current != item) return;
    // Both sides record the link: the slot keeps the item here, and PlaceOn gives the item its
    // slot, without which OnEndDrag would send it home.
    state_->held = item;
    ++state_->drops;
    item->PlaceOn(*this);
    Show();
}

void DropSlot::Release(DragItem& item) {
    if (held() != &item) return;
    state_->held.reset();
    Show();
}

void DropSlot::Show() {
    bool full = held() != nullptr;
    if (image) image->color = full ? filledColor : emptyColor;
    if (label) label->text = full ? filledText : emptyText;
}

}  // namespace ps
