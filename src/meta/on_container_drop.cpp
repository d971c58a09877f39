/*
 * Accepts a dragged relic into the upgrade slot and keeps the slot's look in step with the record.
 * OnDrop starts the timer and saves the relic's number in currentRelicUpgrading; OnEnable reads
 * that number to restore a running upgrade when the screen shows again. Each path hides the
 * relic's list item in its own way and remembers what it hid, and Free undoes both.
 */
#include "meta/on_container_drop.h"

#include "meta/draggable_relic.h"
#include "meta/relic_pictures.h"
#include "meta/timer_and_reward_script.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "timekeeping/time_manager.h"

namespace ps {

void OnContainerDrop::OnEnable() {
    timer = world().FindObjectOfType<TimerAndRewardScript>(true);
    const MainGameData* record = StoredProgress(world());
    int upgrading = record != nullptr ? record->currentRelicUpgrading : 0;
    // Zero stands for no upgrade.
    if (upgrading == 0) {
        HideCurrentRelic();
        return;
    }
    isContainerInUse = true;
    // Hides the whole item here, as no drag is going on; the search includes inactive objects.
    for (DraggableRelic* item : world().FindObjectsOfType<DraggableRelic>(true)) {
        if (item->relicNum != upgrading) continue;
        deactivatedRelic = item->gameObject();
        item->gameObject()->SetActive(false);
        break;
    }
    ShowRelic(upgrading);
}

void OnContainerDrop::OnDrop(eng::PointerEventData& data) {
    eng::GameObject* dragged = data.pointerDrag.get();
    DraggableRelic* item = dragged != nullptr ? dragged->GetComponent<DraggableRelic>() : nullptr;
    MainGameData* record = StoredProgress(world());
    if (item == nullptr || isContainerInUse || record == nullptr) return;
    // A cycle can only start at a known time.
    if (!TimeManager::Now(world())) return;
    DataBase* relic = RelicNumbered(world(), item->relicNum);
    if (relic == nullptr || relic->isUsed) return;
    // Daily relics completed in an earlier run are complete too, though the start-up marks only the
    // main path's.
    if (!relic->canBeActivated && !item->unlocked()) return;
    if (!timer) timer = world().FindObjectOfType<TimerAndRewardScript>(true);
    // The last check before anything changes: a drop refused up to here leaves slot, record and
    // item as they were.
    if (!timer) return;

    isContainerInUse = true;
    timer->TimerInitialize();
    record->currentRelicUpgrading = item->relicNum;
    SaveProgress(world());

    // Only the images are switched off and the object stays active, since its drag still has to
    // end: DraggableRelic::OnEndDrag returns it to its list.
    if (auto* own = item->GetComponent<eng::ui::Image>()) {
        own->SetEnabled(false);
        deactivatedImage = own;
    }
    if (item->transform().childCount() > 0)
        if (auto* child = item->transform().GetChild(0)->gameObject()->GetComponent<eng::ui::Image>()) {
            child->SetEnabled(false);
            deactivatedChildImage = child;
        }
    ShowRelic(item->relicNum);
}

void OnContainerDrop::ShowRelic(int number) {
    if (currentRelicImage) {
        if (DataBase* relic = RelicNumbered(world(), number))
            currentRelicImage->sprite = RelicSprite(*relic, number);
        currentRelicImage->gameObject()->SetActive(true);
    }
    if (barGraphAnim) barGraphAnim->SetBool("isRelicStarted", true);
}

// References for the path not taken are null and are skipped. Resetting the others keeps a later
// call from showing an item of an earlier upgrade. The slot's picture and the record's
// currentRelicUpgrading are left as they are.
void OnContainerDrop::Free() {
    isContainerInUse = false;
    if (eng::GameObject* hidden = deactivatedRelic.get()) hidden->SetActive(true);
    if (eng::ui::Image* image = deactivatedImage.get()) image->SetEnabled(true);
    if (eng::ui::Image* image = deactivatedChildImage.get()) image->SetEnabled(true);
    deactivatedRelic.reset();
    deactivatedImage.reset();
    deactivatedChildImage.reset();
    if (barGraphAnim) barGraphAnim->SetBool("isRelicStarted", false);
}

void OnContainerDrop::HideCurrentRelic() {
    if (currentRelicImage) currentRelicImage->gameObject()->SetActive(false);
}

}  // namespace ps
