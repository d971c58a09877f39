/*
 * Puts the rectangles, graphics, controls and layout helpers of the user interface into the
 * caller's registry, one Add call per type; a new component type is not picked up until it gets
 * its own line here.
 */
#include "platform/ui/register.h"

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<RectTransform>();
    registry.Add<Image>();
    registry.Add<Text>();
    registry.Add<CanvasGroup>();
    registry.Add<RectMask2D>();
    registry.Add<Button>();
    registry.Add<Slider>();
    registry.Add<InputField>();
    registry.Add<ScrollRect>();
    registry.Add<HorizontalLayoutGroup>();
    registry.Add<VerticalLayoutGroup>();
    registry.Add<GridLayoutGroup>();
    registry.Add<ContentSizeFitter>();
}

}  // namespace eng::ui
