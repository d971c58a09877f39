#include "platform/ui/ui_system.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/guard.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {
namespace {

// The user interface of a world, for DebugGui. The room may outlive the world's rooms or be gone before
// them (engines remove their rooms after the world), so it holds the system's own token, which the
// system clears when it goes.
struct CurrentUi {
    std::shared_ptr<UiSystem*> ui;
};

// 1048576, which keeps the debug buttons above canvases with a smaller sortingOrder.
constexpr int kDebugSortingOrder = 1 << 20;

}  // namespace

GameObject* FindHandler(GameObject* object, PointerCallback callback) {
    // A press on a label without a handler climbs to the button that holds it. Inactive or
    // disabled components are passed over, so the event can reach a handler further up.
    for (Transform* t = object ? &object->transform() : nullptr; t != nullptr; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (c->isActiveAndEnabled() && Handles(*c, callback)) return t->gameObject();
    return nullptr;
}

bool Execute(GameObject* object, PointerCallback callback, PointerEventData& data) {
    if (object == nullptr) return false;
    // Turns empty when a callback destroys the object. The loop tests it before it reads the
    // component list again, so a destroyed object is not touched.
    Ref<GameObject> keep = object;
    bool any = false;
    // Callbacks may add components: visit those present when the event arrived.
    std::size_t count = object->components().size();
    // The size is read again on each round because a callback may also remove components: with
    // three at the start and one removed, the loop ends at index 2.
    for (std::size_t i = 0; i < count && keep && i < object->components().size(); ++i) {
        Component& c = *object->components()[i];
        if (!c.isActiveAndEnabled() || !Handles(c, callback)) continue;
        RunGuarded(c, CallbackName(callback), [&] { Deliver(c, callback, data); });
        any = true;
    }
    return any;
}

UiSystem::UiSystem(World& world) : world_(world) {
    world_.Room<CurrentUi>().ui = self_;
    HookRenderer();
}

UiSystem::~UiSystem() {
    if (alive_) *alive_ = nullptr;
    *self_ = nullptr;
}

UiSystem* UiSystem::current() {
    World* world = World::current();
    if (world == nullptr) return nullptr;
    const std::shared_ptr<UiSystem*>& ui = world->Room<CurrentUi>().ui;
    return ui ? *ui : nullptr;
}

void UiSystem::FeedText(std::string text) {
    pendingText_ += text;
}

void UiSystem::HookRenderer() {
    // A second source would draw the whole interface twice.
    if (alive_) return;
    Renderer* renderer = world_.GetSystem<Renderer>();
    // The world may have no renderer yet; BeginFrame tries again until there is one.
    if (renderer == nullptr) return;
    // The source outlives neither room: whichever goes first, the other finds it gone.
    alive_ = std::make_shared<UiSystem*>(this);
    renderer->AddDrawSource([alive = alive_](DrawList& list) {
        if (*alive) (*alive)->Draw(list);
    });
}

// --- layout

std::vector<Canvas*> UiSystem::CanvasesInOrder() const {
    std::vector<Canvas*> out;
    // Nested canvases are left out, because they are laid out, hit and drawn as part of their
    // root's tree.
    for (Canvas* c : world_.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && IsCanvasRoot(*c->gameObject())) out.push_back(c);
    // Stable, so canvases with the same sortingOrder keep the order in which they were found, for
    // drawing and for hits alike.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Top-down, each rectangle worked out once and handed to the children, rather than every control climbing
// to its canvas again. `within` is the parent's rectangle, when the pass already has it.
//
// A child is visited when it or something below it is marked, when this rectangle changed (which places
// the children anew), or when this object moved: a plain object's rectangle is the screen as it sees it,
// so it changes with any move above it. Whatever a visit changes marks what it touches, so the marks a
// skipped child lacks prove that a visit would leave it as it is.
void UiSystem::LayoutTree(GameObject& object, RectTransform* rect, std::optional<Rect> within, bool moved) {
    Transform& transform = object.transform();
    // Taken on arrival: a change made during the visit (a hook resizing an object above) is seen next pass.
    moved = transform.TakeLayoutChange() || moved;
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.isActiveAndEnabled()) continue;
        auto [known, added] = layoutHookTypes_.try_emplace(&typeid(c), false);
        if (added) known->second = dynamic_cast<LayoutHook*>(&c) != nullptr;
        if (!known->second) continue;
        dynamic_cast<LayoutHook&>(c).Layout();
        layoutHooks_.emplace_back(&c);
    }
    // Taken after the object's own hooks, which may resize it.
    Rect own = rect != nullptr && within ? rect->RectWithin(*within) : LocalRectOf(object);
    // A plain object's rectangle follows its pose, which no mark of its own reports.
    bool resized = rect != nullptr ? rect->TakeRectChange(own)
                   : !within       ? CanvasRectChanged(object, own)
                                   : true;
    bool all = passEverything_ || moved || resized;
    for (Transform* child : transform.children()) {
        GameObject& o = *child->gameObject();
        if (!o.activeSelf() || (!all && child->layoutMarks() == 0)) continue;
        RectTransform* childRect = o.GetComponent<RectTransform>();
        if (childRect != nullptr) childRect->ApplyWithin(own);  // under a canvas root, so no root itself
        LayoutTree(o, childRect, own, moved);
    }
    transform.RecountLayoutBelow();
}

bool UiSystem::CanvasRectChanged(const GameObject& canvas, Rect own) {
    auto seen = std::find_if(canvasRects_.begin(), canvasRects_.end(),
                             [&](const auto& entry) { return entry.first == &canvas; });
    bool changed = seen == canvasRects_.end() || !SameBits(seen->second, own);
    nextCanvasRects_.emplace_back(&canvas, own);
    return changed;
}

void UiSystem::UpdateLayout() {
    // A new screen size changes what every plain object sees, whatever it is under.
    Vec2 screen{float(Screen::width()), float(Screen::height())};
    passEverything_ = layoutEverything || !layoutScreen_ || !SameBits(*layoutScreen_, screen);
    layoutScreen_ = screen;
    for (const Ref<Component>& hook : std::exchange(layoutHooks_, {}))
        if (Component* c = hook.get(); c != nullptr && c->isActiveAndEnabled())
            c->transform().MarkPathForLayout();
    for (Canvas* canvas : CanvasesInOrder()) {
        GameObject& root = *canvas->gameObject();
        // A canvas back after passes without it (hidden above, or not yet a root) may have missed a new
        // screen: it is laid out whole.
        bool back =
            std::find(laidOutCanvases_.begin(), laidOutCanvases_.end(), &root) == laidOutCanvases_.end();
        nextLaidOutCanvases_.push_back(&root);
        DriveCanvas(*canvas);
        LayoutTree(root, root.GetComponent<RectTransform>(), std::nullopt, back);
    }
    // Only the canvases of this pass are remembered, so one gone leaves no entry behind.
    canvasRects_.swap(nextCanvasRects_);
    nextCanvasRects_.clear();
    laidOutCanvases_.swap(nextLaidOutCanvases_);
    nextLaidOutCanvases_.clear();
}

void UiSystem::AfterUpdate(float) {
    UpdateLayout();
}

// --- hits

void UiSystem::CollectTargets(GameObject& object, std::optional<Rect> clip, bool blocks,
                              std::vector<Target>& out) const {
    if (!object.activeSelf()) return;
    for (auto* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Under a parent group that does not block, a group with blocksRaycasts set still lets the
        // pointer through, unless ignoreParentGroups makes its own setting count alone.
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    }
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g != nullptr && g->isActiveAndEnabled() && g->raycastTarget) out.push_back({g, clip, blocks});
    }
    // Comes after the object's own graphics were collected, so the mask clips its descendants but
    // not itself. Nested masks narrow the clip: 0 to 100 and 50 to 150 leave 50 to 100.
    if (auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->enabled())
        if (auto* rt = object.GetComponent<RectTransform>()) {
            Rect r = rt->screenRect();
            clip = clip ? clip->Intersect(r) : r;
        }
    for (Transform* child : object.transform().children())
        CollectTargets(*child->gameObject(), clip, blocks, out);
}

std::vector<GameObject*> UiSystem::RaycastAll(Vec2 screen) const {
    std::vector<GameObject*> hits;
    auto canvases = CanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Target> targets;
        CollectTargets(*(*it)->gameObject(), std::nullopt, true, targets);
        // Targets were collected parents first and siblings in order, as they are drawn, so going
        // backwards meets the topmost first.
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            if (!t->blocks) continue;
            if (t->clip && !t->clip->Contains(screen)) continue;
            RectTransform* rt = t->graphic->rectTransform();
            if (rt != nullptr && rt->ContainsScreenPoint(screen)) hits.push_back(t->graphic->gameObject());
        }
    }
    // An object with several graphics was added several times in a row, so removing neighbouring
    // duplicates is enough.
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

// --- selection and text

void UiSystem::SetSelected(GameObject* object) {
    GameObject* old = selected_.get();
    // Selecting the selected object again sends no callbacks.
    if (old == object) return;
    // Stored before the callbacks run, so that a callback asking for the selection sees the new
    // one.
    selected_ = object;
    if (old != nullptr)
        for (auto* s : old->GetComponents<Selectable>())
            s->OnDeselect();
    if (object != nullptr)
        for (auto* s : object->GetComponents<Selectable>())
            s->OnSelect();
}

void UiSystem::HandleText() {
    std::string text = std::move(pendingText_);
    pendingText_.clear();
    if (text.empty()) return;
    if (GameObject* s = selected_.get())
        if (auto* field = s->GetComponent<InputField>()) field->Type(text);
}

// --- pointer

void UiSystem::BeginFrame() {
    HookRenderer();
    if (Time::frameCount() != debugFrame_) {
        debugFrame_ = Time::frameCount();
        debugLastFrame_ = std::move(debugThisFrame_);
        debugThisFrame_.clear();
        debugClicked_.reset();
    }
    UpdateLayout();
    if (!Input::inputString().empty()) FeedText(Input::inputString());
    HandleText();

    // Presses and releases in the order they came, each where it happened: a tap (both in one frame) is
    // one click, and a release followed by a new press loses neither. A press this room took is hidden
    // from the play field, so it reads the pointer as it is.
    const std::vector<PointerButtonEvent>& events = Input::pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        PointerButtonEvent e = events[i];
        if (e.down) {
            if (pressing_) Release(e.position);
            Press(e.position, i);
        } else if (pressing_) {
            // Where the pointer went before letting go, even within the frame: a quick drag ends there.
            // A flick that no frame saw past the threshold begins its drag where it crossed it, as a
            // slower drag would have, so that the list moves by the flick's length beyond the threshold.
            if (taken_ && !e.cancelled) {
                if (!data_.dragging && data_.useDragThreshold) Move(ThresholdCrossing(e.position));
                Move(e.position);
            }
            Release(e.position, e.cancelled);
        }
    }
    if (pressing_ && !Input::rawPointerHeld() && events.empty()) {
        // The input was reset under a press: forget it without a click.
        pressing_ = taken_ = false;
        debugArmed_.reset();
    }
    if (pressing_ && taken_) Move(Input::mousePosition().xy());
    if (Vec2 wheel = Input::rawScrollDelta(); !(wheel == Vec2{})) Wheel(Input::mousePosition().xy(), wheel);
}

void UiSystem::Wheel(Vec2 position, Vec2 notches) {
    GameObject* hit = Raycast(position);
    // A ScrollRect whose ScrollBy returns false leaves the notches to the next one above it. If
    // none takes them, the scroll is not consumed.
    for (Transform* t = hit ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
        if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>(); scroll && scroll->ScrollBy(notches)) {
            Input::ConsumeScroll();
            return;
        }
}

void UiSystem::Press(Vec2 position, std::size_t eventIndex) {
    pressing_ = true;
    taken_ = false;
    lastPosition_ = position;
    // This frame's debug buttons are not declared yet when BeginFrame runs, so the press is tested
    // against last frame's. Going backwards picks the one drawn last where two overlap.
    for (auto it = debugLastFrame_.rbegin(); it != debugLastFrame_.rend(); ++it)
        if (it->rect.Contains(position)) {
            debugArmed_ = *it;
            taken_ = true;
            Input::ConsumePress(eventIndex);
            return;
        }

    GameObject* hit = Raycast(position);
    data_ = PointerEventData{};
    data_.position = position;
    data_.pressPosition = position;
    data_.currentRaycast = hit;
    data_.rawPointerPress = hit;
    data_.eligibleForClick = true;
    data_.pressTime = Time::unscaledTime();

    Selectable* selectable = hit ? hit->GetComponentInParent<Selectable>() : nullptr;
    // Pressing the selected control keeps it selected; pressing another one or empty space clears
    // the selection. This happens before the Down callback, so a handler that selects its own
    // object is not undone.
    if (selectable == nullptr || selectable->gameObject() != selected_.get()) SetSelected(nullptr);

    // A Down handler is preferred. Without one, the Click handler becomes pointerPress, because
    // Release clicks an object that is both pressed and under the pointer.
    GameObject* press = FindHandler(hit, PointerCallback::Down);
    if (press != nullptr)
        Execute(press, PointerCallback::Down, data_);
    else
        press = FindHandler(hit, PointerCallback::Click);
    data_.pointerPress = press;
    GameObject* drag = FindHandler(hit, PointerCallback::Drag);
    if (drag == nullptr) drag = FindHandler(hit, PointerCallback::BeginDrag);
    data_.pointerDrag = drag;
    if (drag != nullptr && drag->GetComponent<Slider>() != nullptr) data_.useDragThreshold = false;

    // A press that nobody handles is not consumed. pressing_ stays true for it, but with taken_
    // false no movement is delivered and Release returns early.
    if (press != nullptr || drag != nullptr) {
        taken_ = true;
        Input::ConsumePress(eventIndex);
    }
}

Vec2 UiSystem::ThresholdCrossing(Vec2 position) const {
    const Vec2 travel = position - data_.pressPosition;
    const float length = travel.magnitude();
    // A hair past the threshold, so that rounding cannot leave the crossing short of it.
    const float reach = dragThreshold + 0.01f;
    if (length <= reach) return position;
    return data_.pressPosition + travel * (reach / length);
}

void UiSystem::Move(Vec2 position) {
    lastPosition_ = position;
    // An armed debug button needs just the last position, which decides whether it is drawn as
    // held.
    if (debugArmed_) return;
    data_.delta = position - data_.position;
    data_.position = position;
    data_.currentRaycast = Raycast(position);
    GameObject* drag = data_.pointerDrag.get();
    if (drag == nullptr) return;
    if (!data_.dragging) {
        // Squares are compared, which saves a root: with a threshold of 10, a move of 6 by 8 gives
        // 100 against 100, and the drag begins.
        float travelled = (position - data_.pressPosition).sqrMagnitude();
        if (data_.useDragThreshold && travelled < dragThreshold * dragThreshold) return;
        Execute(drag, PointerCallback::BeginDrag, data_);
        data_.dragging = true;
        // Dragging a scroll area by a button inside it ends the button's press: it gets its Up and
        // no click follows. When the same object takes both, the click stays possible.
        if (data_.pointerPress.get() != drag) {
            if (GameObject* p = data_.pointerPress.get()) Execute(p, PointerCallback::Up, data_);
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
        }
    }
    // Read again from data_, because BeginDrag or Up may have destroyed the dragged object. The
    // move that starts a drag also delivers its first Drag.
    if (data_.pointerDrag && !(data_.delta == Vec2{}))
        Execute(data_.pointerDrag.get(), PointerCallback::Drag, data_);
}

void UiSystem::Release(Vec2 position, bool cancelled) {
    pressing_ = false;
    if (debugArmed_) {
        if (!cancelled && debugArmed_->rect.Contains(position)) debugClicked_ = debugArmed_;
        debugArmed_.reset();
        taken_ = false;
        return;
    }
    if (!taken_) return;
    taken_ = false;
    data_.delta = position - data_.position;
    data_.position = position;
    data_.currentRaycast = Raycast(position);
    if (GameObject* p = data_.pointerPress.get()) Execute(p, PointerCallback::Up, data_);
    GameObject* clickHandler = FindHandler(data_.currentRaycast.get(), PointerCallback::Click);
    if (!cancelled && data_.eligibleForClick && clickHandler != nullptr &&
        data_.pointerPress.get() == clickHandler)
        Execute(clickHandler, PointerCallback::Click, data_);
    if (data_.dragging) {
        if (GameObject* drop = FindHandler(data_.currentRaycast.get(), PointerCallback::Drop);
            drop != nullptr && !cancelled)
            Execute(drop, PointerCallback::Drop, data_);
        if (GameObject* d = data_.pointerDrag.get()) Execute(d, PointerCallback::EndDrag, data_);
    }
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.rawPointerPress = nullptr;
}

// --- drawing

void UiSystem::DrawTree(GameObject& object, DrawState state, DrawList& list) const {
    if (!object.activeSelf()) return;
    for (auto* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // A group at 0.5 inside another at 0.5 gives 0.25; with ignoreParentGroups it gives 0.5.
        state.alpha =
            g->ignoreParentGroups ? mathf::Clamp01(g->alpha) : state.alpha * mathf::Clamp01(g->alpha);
    }
    // An invisible object skips its own drawing, but its children are still visited, since a group
    // below may ignore its parents and be visible.
    if (state.alpha > 0) {
        // A copy, so the tint of a control colours its own drawables and is not passed down to its
        // children.
        DrawState own = state;
        if (auto* s = object.GetComponent<Selectable>(); s != nullptr && s->enabled()) own.tint = s->tint();
        for (const auto& c : object.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* d = dynamic_cast<const UiDrawable*>(c.get())) d->DrawUi(list, own);
        }
    }
    // Set after the object's own drawing, so the mask cuts its descendants and not itself, the
    // same rule CollectTargets follows.
    if (auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->enabled())
        if (auto* rt = object.GetComponent<RectTransform>()) {
            Rect r = rt->screenRect();
            state.clip = state.clip ? state.clip->Intersect(r) : r;
        }
    for (Transform* child : object.transform().children())
        DrawTree(*child->gameObject(), state, list);
}

void UiSystem::Draw(DrawList& list) const {
    for (Canvas* canvas : CanvasesInOrder()) {
        DrawState state;
        state.sortingOrder = canvas->sortingOrder;
        DrawTree(*canvas->gameObject(), state, list);
    }
    for (const DebugButton& b : debugThisFrame_) {
        // debugArmed_ is a copy from an earlier frame's list, so the button is recognised by
        // rectangle and label. One that moves while pressed is no longer shown as held.
        bool held = debugArmed_ && debugArmed_->rect == b.rect && debugArmed_->label == b.label &&
                    b.rect.Contains(lastPosition_);
        QuadDraw q;
        q.center = b.rect.center();
        q.size = b.rect.size();
        q.color = held ? Color{0.35f, 0.35f, 0.35f, 0.9f} : Color{0.12f, 0.12f, 0.12f, 0.85f};
        q.space = DrawSpace::Screen;
        q.sortingOrder = kDebugSortingOrder;
        list.Add(std::move(q));
        TextDraw t;
        t.text = b.label;
        // A button 20 pixels high gets a font size of 12; from 30 pixels on the size stays at 18.
        t.fontSize = std::min(18.f, b.rect.height * 0.6f);
        t.color = Color::white();
        t.alignment = TextAlignment::MiddleCenter;
        t.rect = b.rect;
        t.space = DrawSpace::Screen;
        t.sortingOrder = kDebugSortingOrder;
        t.clip = b.rect;
        list.Add(std::move(t));
    }
}

}  // namespace eng::ui
