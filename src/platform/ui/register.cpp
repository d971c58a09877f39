#include "platform/ui/register.h"

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
    registry.Add<CanvasGroup>("CanvasGroup");
    registry.Add<RectMask2D>("RectMask2D");
    registry.Add<Button>("Button");
    registry.Add<Slider>("Slider");
    registry.Add<InputField>("InputField");
    registry.Add<ScrollRect>("ScrollRect");
    registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Add<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Add<GridLayoutGroup>("GridLayoutGroup");
    registry.Add<ContentSizeFitter>("ContentSizeFitter");
}

}  // namespace eng::ui
