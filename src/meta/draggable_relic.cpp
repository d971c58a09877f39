/*
 * Shows one relic of the collection as its picture or a lock, and lets an unlocked one be dragged.
 * OnBeginDrag moves the item up the hierarchy and records its old parent and position, OnDrag
 * follows the pointer, and OnEndDrag puts it back. The active flag in drag_ ties the three
 * together: a drag refused at the start leaves the other two without effect.
 */
#include "meta/draggable_relic.h"

#include "meta/relic_creator.h"
#include "meta/relic_pictures.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

// False without a progress record or when the relic table has no such number, so Start may
// dereference RelicNumbered once this is true.
bool DraggableRelic::unlocked() const {
    const MainGameData* record = StoredProgress(world());
    return record != nullptr && RelicNumbered(world(), relicNum) != nullptr &&
           RelicUnlocked(*record, relicNum, RelicLevelDatabase::DailyChallengeStartingRelicNum(world()));
}

void DraggableRelic::Start() {
    eng::ui::Image* picture = nullptr;
    if (transform().childCount() > 0)
        picture = transform().GetChild(0)->gameObject()->GetComponent<eng::ui::Image>();
    if (unlocked()) {
        if (picture != nullptr) picture->sprite = RelicSprite(*RelicNumbered(world(), relicNum), relicNum);
        return;
    }
    if (picture != nullptr) {
        if (RelicCreator* screen = world().FindObjectOfType<RelicCreator>(true))
            picture->sprite = screen->lockSprite;
        if (auto* rect = picture->rectTransform()) rect->SetSizeDelta({100, 100});
    }
    if (auto* button = GetComponent<eng::ui::Button>()) button->interactable = false;
}

void DraggableRelic::Select() {
    if (RelicCreator* screen = world().FindObjectOfType<RelicCreator>(true)) screen->SetRelicImage();
}

void DraggableRelic::OnBeginDrag(eng::PointerEventData&) {
    eng::Transform* parent = transform().parent();
    if (!unlocked() || parent == nullptr) return;
    // Three levels up where the hierarchy is that deep, otherwise the present parent.
    eng::Transform* above = parent->parent() != nullptr && parent->parent()->parent() != nullptr
                                ? parent->parent()->parent()
                                : parent;
    parentToReturnTo = parent->gameObject();
    drag_->active = true;
    // Read before SetParent, which gives the item a new place among other siblings.
    drag_->siblingIndex = transform().GetSiblingIndex();
    transform().SetParent(above);
    // The item lies under the pointer; left blocking, it would catch the drop instead of the slot
    // beneath.
    SetBlocksRaycasts(false);
}

void DraggableRelic::OnDrag(eng::PointerEventData& data) {
    if (!drag_->active) return;
    transform().SetPosition({data.position.x, data.position.y, 0});
}

void DraggableRelic::OnEndDrag(eng::PointerEventData&) {
    if (!drag_->active) return;
    drag_->active = false;
    if (eng::GameObject* home = parentToReturnTo.get()) {
        transform().SetParent(&home->transform());
        // Needs the old parent back first, since the index counts among that parent's children.
        transform().SetSiblingIndex(drag_->siblingIndex);
    }
    SetBlocksRaycasts(true);
}

void DraggableRelic::SetBlocksRaycasts(bool blocks) {
    auto* group = GetComponent<eng::ui::CanvasGroup>();
    if (group == nullptr) group = gameObject()->AddComponent<eng::ui::CanvasGroup>();
    group->blocksRaycasts = blocks;
}

}  // namespace ps
