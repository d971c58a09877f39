// Scrolls a level panel's view so that a chosen button sits at the view's origin (vertically only).
#pragma once

#include <tuple>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng::ui {
class ScrollRect;
class RectTransform;
}  // namespace eng::ui

namespace ps {

class ScrollRectEnsureVisible : public eng::Component {
  public:
    eng::Ref<eng::ui::ScrollRect> scrollRect;       // its own scroll view, found when created
    eng::Ref<eng::ui::RectTransform> contentPanel;  // that view's content

    void Awake() override;
    void SnapTo(eng::ui::RectTransform& target);
};

}  // namespace ps
