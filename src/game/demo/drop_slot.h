// A place on the canvas that takes a DragItem: it changes colour and label while it holds one.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_event.h"

namespace ps {

class DragItem;

class DropSlot : public eng::Component {
  public:
    eng::Ref<eng::ui::Image> image;  // none: the Image on this object
    eng::Ref<eng::ui::Text> label;
    eng::Color emptyColor{1, 1, 1, 0.35f};
    eng::Color filledColor{0.35f, 0.85f, 0.45f, 1};
    std::string emptyText = "Drop here";
    std::string filledText = "Dropped!";

    static constexpr auto fields = std::tuple{
        eng::Field{"image", &DropSlot::image},           eng::Field{"label", &DropSlot::label},
        eng::Field{"emptyColor", &DropSlot::emptyColor}, eng::Field{"filledColor", &DropSlot::filledColor},
        eng::Field{"emptyText", &DropSlot::emptyText},   eng::Field{"filledText", &DropSlot::filledText}};

    // The item it holds, or null.
    DragItem* held() const { return state_->held.get(); }
    // Items dropped here since the scene began.
    int dropCount() const { return state_->drops; }
    // The slot's centre in screen pixels, where a held item sits.
    eng::Vec2 center() const;

    // The held item is being dragged away.
    void Release(DragItem& item);

    void Awake() override;
    void Start() override { Show(); }
    void OnDrop(eng::PointerEventData& data) override;

  private:
    void Show();
    struct State {
        eng::Ref<DragItem> held;
        int drops = 0;
    };
    eng::NotCopied<State> state_;
};

}  // namespace ps
