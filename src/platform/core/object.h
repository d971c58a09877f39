// Game objects, their transform hierarchy, and the component base every behaviour derives from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

class World;
class GameObject;
class Component;
struct TypeInfo;
class Routine;
class RoutineHandle;
// Delivered by the physics and user-interface rooms.
class Collider2D;
struct Collision2D;
struct PointerEventData;

template <class T>
const TypeInfo& TypeOf();

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(std::size_t(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Finds a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++version_;
        MarkForLayout();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        ++version_;
        MarkForLayout();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        ++version_;
        MarkForLayout();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 lossyScale() const;
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    // Grows whenever this transform or one above it is set, or when it moves under another parent: a reader
    // that kept the last value knows, without working out the pose, that the pose has not changed.
    std::uint64_t changeStamp() const;

    // What the user interface's layout pass has not seen yet, so that it visits only those parts:
    // kLayoutChanged when this transform's pose, parent, children, activation or components changed,
    // kLayoutBelow on every transform above one that carries a mark. Born changed.
    static constexpr std::uint8_t kLayoutChanged = 1, kLayoutBelow = 2;
    std::uint8_t layoutMarks() const { return layoutMarks_; }
    void MarkForLayout() {
        if ((layoutMarks_ & kLayoutChanged) == 0) MarkChangedAndAbove();
    }
    // Asks the pass to come by without anything having changed here (a control that lays out its
    // children every pass).
    void MarkPathForLayout();
    // The pass, arriving: whether this transform changed, which it no longer counts as.
    bool TakeLayoutChange() {
        bool changed = (layoutMarks_ & kLayoutChanged) != 0;
        layoutMarks_ &= std::uint8_t(~kLayoutChanged);
        return changed;
    }
    // The pass, done with what it chose to visit below: kLayoutBelow stays only over marks still there.
    void RecountLayoutBelow();

  private:
    friend class GameObject;
    friend class World;
    void Detach();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;  // counts this transform's own changes (see changeStamp)
    std::uint8_t layoutMarks_ = kLayoutChanged;

    void MarkChangedAndAbove();
};

class GameObject : public Object {
  public:
    explicit GameObject(std::string objectName = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Null for template objects, which live outside any world and never run.
    World* world() const { return world_; }
    bool isTemplate() const { return world_ == nullptr; }
    bool pendingRemoval() const { return pendingRemoval_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo& type);
    // Adds an already built component (used by cloning and loading); runs its callbacks when in a world.
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CastTo<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = CastTo<T>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and then its descendants, depth first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Builds trees outside any world (templates, copies before they are placed).
    void AddDetachedChild(std::unique_ptr<GameObject> child);

  private:
    // dynamic_cast, save that a failing one (most calls: looking for a type among an object's components)
    // is answered from what the world remembers of the two types: a failing cast compares type names
    // along the whole class chain.
    template <class T>
    T* CastTo(Component* c) const;  // defined below, where Component is complete
    bool CanBe(const Component& c, const std::type_info& type, const std::type_info& target,
               bool (*test)(const Component&)) const;

    friend class World;
    friend class Transform;
    friend class Component;
    friend class Content;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject&,
                                                 std::unordered_map<const Object*, Object*>&);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->CollectInChildren(out, includeInactive);
    }

    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    // Children of a tree outside any world (templates, fresh copies); a world owns its objects itself.
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    // activeInHierarchy as last walked, and the world's activation generation it was walked at (0: never).
    // Only objects in a world keep it: templates are shared between threads and are walked every time.
    mutable bool activeCached_ = false;
    mutable std::uint64_t activeGeneration_ = 0;
    bool pendingRemoval_ = false;
    bool removing_ = false;    // its tree is being taken apart: nothing may attach to it
    bool persistent_ = false;  // survives scene loads
    std::size_t worldIndex_ = 0;
    std::size_t rootSlot_ = 0;  // its place in the world's roots while it is one
};

// Base of every component. The engine calls the virtual callbacks; a component overrides the ones it needs
// (publicly, so the engine can tell which per-frame steps a type has).
class Component : public Object {
  public:
    Component() = default;
    // Copies carry the enabled flag and the derived type's fields, never the runtime bookkeeping.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledOn_; }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return owner_->GetComponentInParent<T>();
    }

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    // Physics events, delivered after each physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // Pointer events, delivered by the user-interface room to components of the object under the pointer.
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnDrop(PointerEventData&) {}

    // Routines run until they finish, the component's object is deactivated or removed, or they are stopped.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    // Calls an operation declared in the type's `operations` table after `delay` seconds of game time.
    void Invoke(std::string_view operation, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

  private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    friend class Content;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject&,
                                                 std::unordered_map<const Object*, Object*>&);

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledOn_ = false;  // OnEnable has run and OnDisable has not since
    bool pendingRemoval_ = false;
    bool removing_ = false;  // its own removal (not its object's) has begun: it may not come back
    std::uint64_t sequence_ = 0;
    std::size_t bucketIndex_ = 0;
    // Its places in the world's update, late-update, fixed-update and pending lists, so that a removal
    // clears them without a search.
    static constexpr std::size_t kNoSlot = std::size_t(-1);
    std::size_t stepSlots_[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

template <class T>
T* GameObject::CastTo(Component* c) const {
    const std::type_info& type = typeid(*c);
    if constexpr (requires { static_cast<T*>(c); })
        if (&type == &typeid(T)) return static_cast<T*>(c);
    if (!CanBe(*c, type, typeid(T), [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; }))
        return nullptr;
    return dynamic_cast<T*>(c);
}

using Behaviour = Component;

}  // namespace eng
