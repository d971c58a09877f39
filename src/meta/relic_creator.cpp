/*
 * Drives the tabs of a relic screen and its large picture panel. ChangeRelicButton keeps button
 * sprites, visible panel and scroll content on the same tab, while SetRelicImage and
 * DisableRelicGO open and close the picture.
 */
#include "meta/relic_creator.h"

#include "meta/draggable_relic.h"
#include "meta/relic_pictures.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

void RelicCreator::LoadLevel(int level) {
    world().LoadScene(level);
}

void RelicCreator::ChangeRelicButton(int buttonID) {
    // The index is checked against the panels because panelGO is indexed directly at the end;
    // buttonGO may differ in length, since its loop is bounded by its own size.
    if (buttonID < 0 || std::size_t(buttonID) >= panelGO.size()) {
        eng::Debug::LogError("RelicCreator: there is no tab " + std::to_string(buttonID));
        return;
    }
    selectedTab_ = buttonID;
    for (std::size_t i = 0; i < buttonGO.size(); ++i)
        if (eng::ui::Image* tab = buttonGO[i].get())
            tab->sprite = int(i) == buttonID ? yellowSprite : redSprite;
    for (std::size_t i = 0; i < panelGO.size(); ++i)
        if (eng::ui::RectTransform* panel = panelGO[i].get())
            panel->gameObject()->SetActive(int(i) == buttonID);
    if (scrollGO) scrollGO->content = panelGO[std::size_t(buttonID)];
}

void RelicCreator::SetRelicImage() {
    auto* ui = world().GetSystem<eng::ui::UiSystem>();
    eng::GameObject* selected = ui != nullptr ? ui->currentSelected() : nullptr;
    // The search goes up through the parents, so a selected child of a relic item still finds its
    // relic. A locked relic leaves the panel as it was.
    DraggableRelic* item = selected != nullptr ? selected->GetComponentInParent<DraggableRelic>() : nullptr;
    if (item == nullptr || !item->unlocked() || !relicImagePanel) return;
    relicImagePanel->sprite = RelicSprite(*RelicNumbered(world(), item->relicNum), item->relicNum);
    relicImagePanel->gameObject()->SetActive(true);
}

void RelicCreator::DisableRelicGO() {
    // Children that are already inactive are left in place.
    for (eng::Transform* child : transform().children())
        if (child->gameObject()->activeSelf()) world().Destroy(child->gameObject());
    if (relicImagePanel) relicImagePanel->gameObject()->SetActive(false);
}

}  // namespace ps
