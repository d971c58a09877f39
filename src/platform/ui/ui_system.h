// The user-interface room: lays out the canvases, sends the primary pointer to controls, keeps the
// selected control, feeds typed text to the focused input, and draws every canvas in hierarchy order.
//
// Pointer rules, as desktop engines have them:
//  - A press is tested against the raycast targets (graphics with raycastTarget, in an active, enabled
//    canvas, not under a CanvasGroup that lets hits through, inside every RectMask2D above) from the top:
//    canvases by sorting order, within a canvas later siblings and children over earlier ones.
//  - Each event goes to the first object, from the hit object upwards, with an enabled component that
//    overrides its callback, and to every such component of that object. Down and click go to the
//    pressed control, drop to the object under the pointer when a drag ends there.
//  - A drag starts once the pointer moved dragThreshold pixels from the press (a press and release in one
//    frame: where the way between them crosses it); a drag that starts cancels the click of the pressed
//    control (a list of buttons in a scroll view scrolls instead of clicking).
//  - A press whose hit resolves to a control takes the pointer (Input::ConsumePointer), so the play field
//    does not see it; a press on a non-interactable button is taken too and does nothing.
//  - A press selects the first Selectable above the hit object, or clears the selection.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_event.h"

namespace eng {
class Canvas;
class Renderer;
}  // namespace eng

namespace eng::ui {

class UiSystem : public EngineSystem {
  public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The latest room made for the world running on this thread that still exists (what DebugGui draws
    // into).
    static UiSystem* current();
    // Text typed on the keyboard, delivered to the focused input at the next frame's start.
    // '\b' is a backspace, '\n' the Return key.
    void FeedText(std::string text);

    void BeginFrame() override;
    void AfterUpdate(float dt) override;

    // Lays out every canvas now (after code changed sizes or anchors and reads positions at once): the
    // parts marked changed since the last pass (Transform::MarkForLayout), and what hangs on them.
    void UpdateLayout();
    // Every pass visits every control, as if nothing were known to be unchanged: the reference the marked
    // passes are checked against.
    bool layoutEverything = false;
    // Every canvas's draw commands, in order.
    void Draw(DrawList& list) const;

    // The topmost raycast target under a screen point.
    GameObject* Raycast(Vec2 screen) const;
    std::vector<GameObject*> RaycastAll(Vec2 screen) const;

    GameObject* currentSelected() const { return selected_.get(); }
    void SetSelected(GameObject* object);

    // Whether the current press was taken by a control.
    bool pointerTaken() const { return pressing_ && taken_; }
    const PointerEventData& pointer() const { return data_; }
    float dragThreshold = 10;

  private:
    std::string pendingText_;
    friend class DebugGui;
    struct Target {
        const Graphic* graphic;
        std::optional<Rect> clip;
        bool blocks;
    };
    struct DebugButton {
        Rect rect;
        std::string label;
    };

    std::vector<Canvas*> CanvasesInOrder() const;
    void CollectTargets(GameObject& object, std::optional<Rect> clip, bool blocks,
                        std::vector<Target>& out) const;
    void DrawTree(GameObject& object, DrawState state, DrawList& list) const;
    // `moved`: an object above moved this pass, which moves every plain object below on the screen.
    void LayoutTree(GameObject& object, RectTransform* rect, std::optional<Rect> within, bool moved);
    // Whether a canvas root without a RectTransform has another rectangle than in the last pass.
    bool CanvasRectChanged(const GameObject& canvas, Rect own);

    void Press(Vec2 position, std::size_t eventIndex);
    void Move(Vec2 position);
    // Where the way from the press to `position` crosses dragThreshold (`position` if it does not).
    Vec2 ThresholdCrossing(Vec2 position) const;
    // A cancelled release (see PointerButtonEvent::cancelled) ends the press with no click and no drop.
    void Release(Vec2 position, bool cancelled = false);
    // The wheel goes to the first scroll view, from the object under the pointer upwards, that it moves.
    void Wheel(Vec2 position, Vec2 notches);
    void HandleText();
    void HookRenderer();

    World& world_;
    bool pressing_ = false;
    bool taken_ = false;
    Vec2 lastPosition_;
    PointerEventData data_;
    Ref<GameObject> selected_;

    // Debug buttons: those called this frame are drawn; the last frame's take the presses.
    std::vector<DebugButton> debugThisFrame_, debugLastFrame_;
    std::optional<DebugButton> debugArmed_;
    std::optional<DebugButton> debugClicked_;
    long long debugFrame_ = -1;
    // Whether components of a type take part in layout, so that the pass, which meets every component
    // under every canvas twice a frame, asks the type system once a type.
    std::unordered_map<const std::type_info*, bool> layoutHookTypes_;
    // The controls that laid out their children in the last pass: they read fields that code sets
    // directly, so every pass visits them again.
    std::vector<Ref<Component>> layoutHooks_;
    std::optional<Vec2> layoutScreen_;
    std::vector<std::pair<const GameObject*, Rect>> canvasRects_, nextCanvasRects_;
    std::vector<const GameObject*> laidOutCanvases_, nextLaidOutCanvases_;
    bool passEverything_ = false;

    // Shared with the renderer's draw source, cleared when this room goes.
    std::shared_ptr<UiSystem*> alive_;
    std::shared_ptr<UiSystem*> self_ = std::make_shared<UiSystem*>(this);  // cleared when this goes
};

// Finds, from `object` upwards, the first object with an enabled component handling `callback`.
GameObject* FindHandler(GameObject* object, PointerCallback callback);
// Delivers to every enabled component of `object` that handles `callback`; false when there is none.
bool Execute(GameObject* object, PointerCallback callback, PointerEventData& data);

}  // namespace eng::ui
