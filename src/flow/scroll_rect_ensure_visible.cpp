/*
 * Finds the scroll view on its own object at creation and, on request, scrolls it to a target.
 */
#include "flow/scroll_rect_ensure_visible.h"

#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ps {

void ScrollRectEnsureVisible::Awake() {
    scrollRect = GetComponent<eng::ui::ScrollRect>();
    if (eng::ui::ScrollRect* s = scrollRect.get()) contentPanel = s->content;
}

void ScrollRectEnsureVisible::SnapTo(eng::ui::RectTransform& target) {
    eng::ui::ScrollRect* view = scrollRect.get();
    if (view == nullptr) return;
    // Brings the layout up to date first, since the snap depends on where the target and content
    // currently lie.
    if (auto* ui = world().GetSystem<eng::ui::UiSystem>()) ui->UpdateLayout();
    bool horizontal = view->horizontal;
    view->horizontal = false;  // only the vertical position follows the target
    view->SnapTo(target);
    view->horizontal = horizontal;
}

}  // namespace ps
