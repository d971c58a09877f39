/*
 * Implements the object tree: transforms hold the hierarchy and local poses, game objects own
 * components and the active flag, and components pass routines and delayed calls to their world's
 * scheduler. World poses are not stored but worked out by walking up the parents. Changes that
 * could bring a dying object back to life are first put to World::Judge, then applied, and then
 * announced to the world, which wakes or stops what is affected. Layout marks travel up the same
 * tree, so that a layout pass can find changed branches. Objects may also exist with no world, and
 * many steps are then skipped.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace eng {

// --- Transform

void Transform::Detach() {
    if (parent_ == nullptr) return;
    // Done while parent_ still points to the old parent, which must learn that it lost a child.
    parent_->MarkForLayout();
    auto& siblings = parent_->children_;
    // Counts on parent_ and the parent's children_ always agreeing: erasing the end iterator would
    // be undefined if this were not listed.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

// Reads the world pose and active state, moves the link, then restores the pose if asked and
// reports a change of active state. Without worldPositionStays the local values are kept, so the
// world pose follows the new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the tree would make each walk up the parents endless.
    if (parent != nullptr && (parent == this || parent->IsChildOf(this))) {
        Debug::LogError("Transform.SetParent: '" + owner_->name +
                        "' cannot become a child of its own descendant");
        return;
    }
    // A move that involves a dying tree or another world is refused (lifetime_rule.h).
    const GameObject* newOwner = parent != nullptr ? parent->owner_ : nullptr;
    // The object's own world judges, or else the new parent's. With no world on either side the
    // move needs no verdict.
    if (World* judge = owner_->world_ != nullptr ? owner_->world_
                       : newOwner != nullptr     ? newOwner->world_
                                                 : nullptr;
        judge != nullptr && judge->Judge(Request::Attach, *owner_, newOwner) != Verdict::Go)
        return;
    // Keeps changeStamp() growing across the move. With version 2 under a chain summing to 5 the
    // stamp was 7; the version becomes 8, so even at the root the stamp is higher than before.
    version_ += 1 + (parent_ ? parent_->changeStamp() : 0);
    // These walk the parents, so they must be read before Detach() changes the chain.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    World* world = owner_->world_;
    // An object of a world is listed among its roots exactly while it has no parent, so it leaves
    // that list here and rejoins it below if the new parent is null.
    if (world != nullptr && parent_ == nullptr) world->DropRoot(*owner_);
    Detach();
    parent_ = parent;
    if (world != nullptr) world->OnHierarchyChanged();
    if (newOwner != nullptr && newOwner->world_ != nullptr) newOwner->world_->OnHierarchyChanged();
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    } else if (world != nullptr) {
        world->AddRoot(*owner_);
    }
    MarkChangedAndAbove();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
        // parent's scale is 0 no local value can restore the size, so the world value is kept as
        // it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale(
            {div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
    }
    // Compares the effective state, not the object's own flag: moving an active object under an
    // inactive parent counts as a change.
    if (world != nullptr && wasActive != owner_->activeInHierarchy())
        world->OnActiveChanged(*owner_, wasActive);
}

// For a root this is the place in the world's root list; a root without a world gives 0.
int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        if (owner_->world_ == nullptr) return 0;
        auto& roots = owner_->world_->roots();
        return int(std::find(roots.begin(), roots.end(), owner_) - roots.begin());
    }
    auto& siblings = parent_->children_;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts the list without this transform, as it is taken out first. With A, B, C, moving
// A to 5 clamps to 2 and gives B, C, A; a negative index moves it to the front. A root is left
// where it is.
void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_->MarkForLayout();
}

// Marks that move with a transform to another parent are announced above it there too, hence no early
// stop at this transform's own mark.
void Transform::MarkChangedAndAbove() {
    layoutMarks_ |= kLayoutChanged;
    // May stop at the first ancestor already marked, because a marked ancestor has had the mark
    // passed on to those above it.
    for (Transform* t = parent_; t != nullptr && (t->layoutMarks_ & kLayoutBelow) == 0; t = t->parent_)
        t->layoutMarks_ |= kLayoutBelow;
}

// Unlike MarkChangedAndAbove, starts at this transform and sets only the mark for something below,
// not the one for its own change.
void Transform::MarkPathForLayout() {
    for (Transform* t = this; t != nullptr && (t->layoutMarks_ & kLayoutBelow) == 0; t = t->parent_)
        t->layoutMarks_ |= kLayoutBelow;
}

// Marks below stay announced here until every child is clear of them, inactive ones included, so that a
// subtree changed while hidden is visited when it shows again.
void Transform::RecountLayoutBelow() {
    // Looks at direct children only, so their marks must be settled before their parent is
    // recounted.
    layoutMarks_ &= std::uint8_t(~kLayoutBelow);
    for (const Transform* child : children_)
        if (child->layoutMarks_ != 0) {
            layoutMarks_ |= kLayoutBelow;
            return;
        }
}

// Follows names separated by slashes, taking the first child that matches at each level and never
// going back to try another. For "A/B" with two children named A, only the first is searched for
// B. An empty path gives this transform itself, and a trailing slash changes nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->owner_->name == part) {
                next = child;
                break;
            }
        if (next == nullptr) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

// Counts a transform as a child of itself, and gives false for null.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// World rotation is the parent's times the local one, so the local one is the parent's inverse
// times q, in that order.
void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

// The sum over the chain of parents. Each version only grows, so any change up the chain makes the sum
// grow; a new parent could bring a smaller sum, so SetParent first adds the old chain's whole sum.
std::uint64_t Transform::changeStamp() const {
    std::uint64_t stamp = 0;
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        stamp += t->version_;
    return stamp;
}

// Multiplies the scales axis by axis and leaves rotation out, so it is only approximate under a
// rotated parent with uneven scale.
Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse: position, then rotation, then scale. Without rotation, at
// position 10 and scale 2, world 16 gives 3. An axis with scale 0 gives 0 instead of dividing by
// it.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

// --- GameObject

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // The cached answer holds only for the activation generation it was stored under. An object
    // without a world has no generation to compare, so it walks the parents each time.
    if (world_ != nullptr && activeGeneration_ == world_->activationGeneration()) return activeCached_;
    bool active = true;
    for (const Transform* t = &transform_; t != nullptr && active; t = t->parent())
        active = t->gameObject()->activeSelf_;
    if (world_ != nullptr) {
        activeCached_ = active;
        activeGeneration_ = world_->activationGeneration();
    }
    return active;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Only activation is judged; deactivating a dying object goes through.
    if (active && world_ != nullptr && world_->Judge(Request::Activate, *this) != Verdict::Go) return;
    // Must be read before the flag changes. Under an inactive parent the effective state stays
    // false both times, and the world is not told of a switch.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    transform_.MarkForLayout();
    if (world_ != nullptr) world_->OnHierarchyChanged();
    if (world_ != nullptr && wasActive != activeInHierarchy()) world_->OnActiveChanged(*this, wasActive);
}

// Links the child without asking for a verdict or detaching it first, so it must not have a parent
// yet. This object takes ownership.
void GameObject::AddDetachedChild(std::unique_ptr<GameObject> child) {
    child->transform_.parent_ = &transform_;
    transform_.children_.push_back(&child->transform_);
    child->transform_.MarkChangedAndAbove();
    if (world_ != nullptr) world_->OnHierarchyChanged();
    // Comes last because the move empties `child`. The raw pointer stored in children_ stays
    // valid, as the object itself does not move.
    ownedChildren_.push_back(std::move(child));
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.create == nullptr) {
        Debug::LogError("AddComponent: type " + type.name + " cannot be made without arguments");
        return nullptr;
    }
    auto component = type.create();
    // Set before attaching, since attaching may enable the component and its type must be known by
    // then.
    component->type_ = &type;
    return AttachComponent(std::move(component));
}

// Takes ownership and returns a pointer that this object keeps alive. The component is returned
// even if it is not enabled, because the object is inactive or dying.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    transform_.MarkForLayout();
    if (world_ != nullptr) {
        // Even one that never runs is listed, so that the removal under way takes it out of the lists.
        world_->AddComponentToWorld(*c);
        if (world_->Judge(Request::AddComponent, *this) == Verdict::Go && activeInHierarchy())
            world_->EnableComponent(*c);
    }
    return c;
}

// --- Component

Transform& Component::transform() const {
    return owner_->transform();
}

// Needs an owner that is in a world, as do the calls below that use it without checking.
World& Component::world() const {
    return *owner_->world();
}

const std::string& Component::name() const {
    return owner_->name;
}

const std::string& Component::tag() const {
    return owner_->tag;
}

bool Component::CompareTag(std::string_view t) const {
    return owner_->tag == t;
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Disabling is never judged. Without an owner or a world only the flag changes.
    if (enabled && owner_ != nullptr && owner_->world() != nullptr &&
        owner_->world()->Judge(Request::Enable, *this) != Verdict::Go)
        return;
    enabled_ = enabled;
    if (owner_ != nullptr) owner_->transform().MarkForLayout();
    if (owner_ != nullptr && owner_->world() != nullptr) owner_->world()->OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // An empty handle is returned here and on a refusal, so a caller gets no routine rather than
    // one that waits for activation.
    if (owner_ == nullptr || owner_->world() == nullptr || !owner_->activeInHierarchy()) {
        Debug::LogWarning("StartCoroutine: '" + (owner_ ? owner_->name : std::string("?")) +
                          "' is inactive, the routine does not start");
        return {};
    }
    if (world().Judge(Request::StartRoutine, *this) != Verdict::Go) return {};
    return world().scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (owner_ && owner_->world()) world().scheduler().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (owner_ && owner_->world()) world().scheduler().Stop(*this);
}

void Component::Invoke(std::string_view operation, float delay) {
    if (!type_->hasOperation(operation)) {
        Debug::LogError("Invoke: " + type_->name + " has no operation '" + std::string(operation) + "'");
        return;
    }
    if (world().Judge(Request::Invoke, *this) != Verdict::Go) return;
    // The due time is absolute on the world's clock: at time 12.5 a delay of 2 gives 14.5.
    world().scheduler().Invoke(*this, std::string(operation), world().clock().time + delay);
}

void Component::CancelInvoke() {
    world().scheduler().CancelInvokes(*this);
}

bool Component::IsInvoking() const {
    return owner_->world()->scheduler().IsInvoking(*this);
}

bool GameObject::CanBe(const Component& c, const std::type_info& type, const std::type_info& target,
                       bool (*test)(const Component&)) const {
    // Without a world the test runs directly; otherwise the world answers, given both types as
    // well as the test.
    if (world_ == nullptr) return test(c);
    return world_->CanBe(c, type, target, test);
}

}  // namespace eng
