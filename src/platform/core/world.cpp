#include "platform/core/world.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/content.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"

namespace eng {
namespace {
// Loads asked for by the scenes being loaded, run one after the other; past this many in a row the
// rest waits for the end of the next frame, so that two scenes asking for each other cannot hang a frame.
constexpr int kChainedSceneLoads = 8;

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        CollectTree(*child->gameObject(), out);
}
}  // namespace

World::World(Content* content) : content_(content) {
    CurrentWorld::Exchange(this);
}

World::~World() {
    // Components' OnDestroy still act on this world, whichever was current.
    World* outer = CurrentWorld::Exchange(this);
    tearingDown_ = true;
    scheduler_.Clear();
    CompactRoots();
    MarkForRemoval(roots_);
    // Remove roots last-first so that callbacks see a consistent world.
    while (!roots_.empty())
        RemoveNow(*roots_.back());
    objects_.clear();
    CurrentWorld::Exchange(outer == this ? nullptr : outer);
}

World& World::Current() {
    if (World* world = current()) return *world;
    throw std::logic_error("no world runs on this thread: make one (or an engine) first");
}

std::shared_ptr<void>& World::ContentRoomSlot(std::type_index type) {
    return content_ != nullptr ? content_->RoomSlot(type) : rooms_[type];
}

Content& World::content() const {
    if (content_ == nullptr) throw std::logic_error("this world was made without content");
    return *content_;
}

// --- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    bool orphan = false;
    if (parent != nullptr && Judge(Request::Create, *object, parent->owner_) == Verdict::Defer) {
        // Attached to a tree collected for removal before it existed, the object would outlive its
        // parent: it goes to the root, where it stays put, and is removed too.
        Transform& t = object->transform_;
        t.localPosition_ = parent->TransformPoint(t.localPosition_);
        t.localRotation_ = parent->rotation() * t.localRotation_;
        t.localScale_ = Vec3::Scale(parent->lossyScale(), t.localScale_);
        parent = nullptr;
        orphan = true;
    }
    GameObject* root = Place(std::move(object), parent);
    if (root->activeInHierarchy()) ActivateTree(*root);
    if (orphan) Destroy(root);
    return root;
}

GameObject* World::Place(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject* root = object.get();
    if (parent != nullptr) {
        root->transform_.parent_ = &parent->owner_->transform_;
        parent->children_.push_back(&root->transform_);
        root->transform_.MarkChangedAndAbove();
    } else {
        AddRoot(*root);
    }
    // Ownership of the whole tree moves into the world's flat list.
    std::vector<GameObject*> tree;
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.push_back(std::move(object));
    for (std::size_t i = 0; i < owned.size(); ++i) {
        GameObject* o = owned[i].get();
        tree.push_back(o);
        for (auto& child : o->ownedChildren_)
            owned.push_back(std::move(child));
        o->ownedChildren_.clear();
    }
    for (auto& o : owned) {
        o->world_ = this;
        o->worldIndex_ = objects_.size();
        objects_.push_back(std::move(o));
    }
    OnHierarchyChanged();
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            AddComponentToWorld(*c);
    return root;
}

void World::AddComponentToWorld(Component& c) {
    c.sequence_ = nextSequence_++;
    auto& bucket = buckets_[std::type_index(typeid(c))];
    c.bucketIndex_ = bucket.size();
    bucket.push_back(&c);
    if (c.type_->hasUpdate || c.type_->hasLateUpdate || c.type_->hasFixedUpdate) {
        c.stepSlots_[3] = pendingSteps_.size();
        pendingSteps_.push_back(&c);
        stepListsDirty_ = true;
    }
}

void World::DropFromStepLists(Component& c) {
    std::vector<Component*>* lists[] = {&updates_, &lateUpdates_, &fixedUpdates_, &pendingSteps_};
    for (int k = 0; k < 4; ++k) {
        std::size_t& slot = c.stepSlots_[k];
        if (slot == Component::kNoSlot) continue;
        (*lists[k])[slot] = nullptr;
        slot = Component::kNoSlot;
        stepListsDirty_ = true;
    }
}

void World::AddRoot(GameObject& root) {
    root.rootSlot_ = roots_.size();
    roots_.push_back(&root);
}

void World::DropRoot(GameObject& root) {
    std::size_t slot = root.rootSlot_;
    if (slot >= roots_.size() || roots_[slot] != &root) return;
    roots_[slot] = nullptr;
    ++rootHoles_;
    while (!roots_.empty() && roots_.back() == nullptr) {
        roots_.pop_back();
        --rootHoles_;
    }
    // Compacting once the holes outnumber the roots keeps removal O(1) amortised.
    if (rootHoles_ > 64 && rootHoles_ * 2 > roots_.size()) CompactRoots();
}

void World::CompactRoots() const {
    if (rootHoles_ == 0) return;
    std::erase(roots_, nullptr);
    for (std::size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->rootSlot_ = i;
    rootHoles_ = 0;
}

void World::ActivateTree(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Every object of the tree is in place before any callback runs.
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy() || o->world_ != this) continue;
        // An ancestor of a dying tree may come back; the tree does not.
        if (Judge(Request::Activate, *o) != Verdict::Go) continue;
        // Callbacks may add components: iterate by index over the count at this point.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.pendingRemoval_) continue;
            EnableComponent(c);
            if (!o->activeInHierarchy()) break;
        }
    }
}

void World::EnableComponent(Component& c) {
    if (!c.awakened_) {
        c.awakened_ = true;
        RunGuarded(c, "Awake", [&] { c.Awake(); });
        if (!c.owner_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledOn_) {
        c.enabledOn_ = true;
        RunGuarded(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_ && c.enabledOn_) pendingStarts_.push_back(&c);
    }
}

void World::DisableComponent(Component& c) {
    if (!c.enabledOn_) return;
    c.enabledOn_ = false;
    RunGuarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::DestroyComponent(Component& c) {
    if (c.awakened_) RunGuarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::OnActiveChanged(GameObject& object, bool wasActive) {
    if (object.activeInHierarchy()) {
        ActivateTree(object);
        return;
    }
    if (!wasActive) return;
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            scheduler_.Stop(c);
            DisableComponent(c);
        }
}

void World::OnComponentEnabledChanged(Component& c) {
    if (!c.owner_->activeInHierarchy()) return;
    if (c.enabled_)
        EnableComponent(c);
    else
        DisableComponent(c);
}

std::vector<std::unique_ptr<GameObject>> World::CloneTrees(const std::vector<const GameObject*>& originals,
                                                           bool rename) {
    RemapTable table;
    std::vector<std::unique_ptr<GameObject>> copies;
    for (const GameObject* o : originals) {
        copies.push_back(CloneTree(*o, table));
        if (rename) copies.back()->name += "(Clone)";
    }
    for (auto& c : copies)
        RemapReferences(*c, table);
    return copies;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    auto copies = CloneTrees({&original}, true);
    return Adopt(std::move(copies.front()), parent);
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    auto copies = CloneTrees({&original}, true);
    GameObject* root = copies.front().get();
    // Place before adopting so that Awake already sees the final position.
    if (parent != nullptr) {
        root->transform_.localPosition_ = parent->InverseTransformPoint(position);
        root->transform_.localRotation_ = parent->rotation().inverse() * rotation;
    } else {
        root->transform_.localPosition_ = position;
        root->transform_.localRotation_ = rotation;
    }
    return Adopt(std::move(copies.front()), parent);
}

GameObject* World::Instantiate(std::string_view resourcePath, Vec3 position, Quat rotation,
                               Transform* parent) {
    try {
        return Instantiate(content().Template(resourcePath), position, rotation, parent);
    } catch (const ContentError& e) {
        Debug::LogError(std::string("Instantiate: ") + e.what());
        return nullptr;
    }
}

void World::Destroy(GameObject* object) {
    if (object == nullptr || Judge(Request::Destroy, *object) != Verdict::Go) return;
    object->pendingRemoval_ = true;
    removals_.push_back(object);
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr) return;
    if (delaySeconds <= 0) return Destroy(object);
    delayedRemovals_.push_back({object, clock_.time + delaySeconds});
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->pendingRemoval_) return;
    component->pendingRemoval_ = true;
    componentRemovals_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (object == nullptr) return;
    switch (Judge(Request::RemoveAtOnce, *object)) {
        case Verdict::Go:
            RemoveNow(*object);
            break;
        case Verdict::Defer:
            Destroy(object);
            break;
        case Verdict::Refuse:
            break;
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || Judge(Request::KeepOnLoad, *object) != Verdict::Go) return;
    if (object->transform_.parent_ != nullptr) object->transform_.SetParent(nullptr);
    object->persistent_ = true;
}

void World::RemoveComponentNow(Component& c) {
    GameObject& owner = *c.owner_;
    c.removing_ = true;
    scheduler_.Stop(c);
    scheduler_.CancelInvokes(c);
    DisableComponent(c);
    DestroyComponent(c);
    auto& bucket = buckets_[std::type_index(typeid(c))];
    bucket.back()->bucketIndex_ = c.bucketIndex_;
    std::swap(bucket[c.bucketIndex_], bucket.back());
    bucket.pop_back();
    DropFromStepLists(c);
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != owner.components_.end()) owner.components_.erase(it);
    owner.transform_.MarkForLayout();
}

void World::MarkForRemoval(const std::vector<GameObject*>& roots) {
    // The whole outgoing set is marked first, so that what stays is told of contacts that end, and what
    // goes is not told of the parts that went before it.
    std::vector<GameObject*> tree;
    for (GameObject* root : roots)
        CollectTree(*root, tree);
    for (GameObject* o : tree)
        o->pendingRemoval_ = true;
}

void World::RemoveNow(GameObject& root) {
    if (root.world_ != this) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* o : tree) {
        o->pendingRemoval_ = true;
        o->removing_ = true;
    }
    // Callbacks may add components to the dying objects: visit those present at this point.
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            scheduler_.Stop(c);
            scheduler_.CancelInvokes(c);
            DisableComponent(c);
        }
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            DestroyComponent(*o->components_[i]);
    // Detach the tree, then drop every object and component from the world's lists.
    OnHierarchyChanged();
    if (root.transform_.parent_ != nullptr) {
        root.transform_.Detach();
    } else {
        DropRoot(root);
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            const Component& component = *c;
            auto& bucket = buckets_[std::type_index(typeid(component))];
            bucket.back()->bucketIndex_ = c->bucketIndex_;
            std::swap(bucket[c->bucketIndex_], bucket.back());
            bucket.pop_back();
            DropFromStepLists(*c);
        }
        o->world_ = nullptr;
    }
    // Children first, so that no object outlives the tree it belonged to. Swap-remove keeps it O(1).
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        std::size_t index = o->worldIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[index]);
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        objects_.pop_back();
        owned->transform_.children_.clear();
        owned->transform_.parent_ = nullptr;
    }
}

// --- queries

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath.front() == '/' ? nameOrPath.substr(1) : nameOrPath;
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        CompactRoots();
        for (GameObject* root : roots_) {
            if (root->name != first || !root->activeInHierarchy()) continue;
            Transform* t = root->transform().Find(path.substr(slash + 1));
            if (t != nullptr && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (const auto& o : objects_)
        if (o->name == nameOrPath && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// --- frame

void World::MergePending() {
    if (!stepListsDirty_) return;
    stepListsDirty_ = false;
    // Execution order, then creation order: a run repeats exactly whatever the allocator does.
    auto runsBefore = [](const Component* a, const Component* b) {
        int oa = a->type_->executionOrder, ob = b->type_->executionOrder;
        return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    };
    std::erase(pendingSteps_, nullptr);
    std::sort(pendingSteps_.begin(), pendingSteps_.end(), runsBefore);
    // Each list stays sorted: the survivors merged with the newcomers in one pass, then renumbered.
    std::vector<Component*> merged;
    auto rebuild = [&](std::vector<Component*>& list, int k, bool TypeInfo::*has) {
        std::erase(list, nullptr);
        merged.clear();
        merged.reserve(list.size() + pendingSteps_.size());
        auto from = list.begin();
        for (Component* c : pendingSteps_) {
            if (!(c->type_->*has)) continue;
            auto upto = std::upper_bound(from, list.end(), c, runsBefore);
            merged.insert(merged.end(), from, upto);
            merged.push_back(c);
            from = upto;
        }
        merged.insert(merged.end(), from, list.end());
        list.swap(merged);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->stepSlots_[k] = i;
    };
    rebuild(updates_, 0, &TypeInfo::hasUpdate);
    rebuild(lateUpdates_, 1, &TypeInfo::hasLateUpdate);
    rebuild(fixedUpdates_, 2, &TypeInfo::hasFixedUpdate);
    for (Component* c : pendingSteps_)
        c->stepSlots_[3] = Component::kNoSlot;
    pendingSteps_.clear();
}

void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (c == nullptr || c->started_ || !c->enabledOn_) continue;
            c->started_ = true;
            RunGuarded(*c, "Start", [c] { c->Start(); });
        }
    }
}

void World::RunStep(std::vector<Component*>& list, void (Component::*step)(), const char* stepName) {
    MergePending();
    // Components added during this step join the list at the next merge.
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c != nullptr && c->enabledOn_ && c->started_)
            RunGuarded(*c, stepName, [c, step] { (c->*step)(); });
    }
}

void World::Step(float unscaledDeltaTime) {
    if (!MayStep()) return;
    CurrentWorld running(this);
    inFrame_ = true;
    Time::Clock& clock = clock_;
    clock.frameCount += 1;
    clock.unscaledDeltaTime = unscaledDeltaTime;
    clock.unscaledTime += unscaledDeltaTime;
    float scaled = std::min(unscaledDeltaTime, clock.maximumDeltaTime) * clock.timeScale;
    clock.deltaTime = scaled;

    for (EngineSystem* s : systems_)
        s->BeginFrame();
    RunPendingStarts();

    // Physics runs in fixed steps of scaled time, as many as the frame's time holds.
    fixedAccumulator_ += scaled;
    double frameStart = clock.time;
    while (fixedAccumulator_ >= clock.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= clock.fixedDeltaTime;
        clock.fixedTime += clock.fixedDeltaTime;
        clock.time = clock.fixedTime;
        clock.inFixedStep = true;
        RunPendingStarts();
        RunStep(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
        for (EngineSystem* s : systems_)
            s->FixedStep(clock.fixedDeltaTime);
        clock.inFixedStep = false;
        scheduler_.AfterFixedStep();
    }
    clock.time = frameStart + scaled;

    RunPendingStarts();
    RunStep(updates_, &Component::Update, "Update");
    scheduler_.AfterUpdate();
    // Delayed removals fall due in scaled time.
    std::erase_if(delayedRemovals_, [&](DelayedRemoval& d) {
        if (!d.object) return true;
        if (clock.time < d.due) return false;
        Destroy(d.object.get());
        return true;
    });
    for (EngineSystem* s : systems_)
        s->AfterUpdate(scaled);
    RunStep(lateUpdates_, &Component::LateUpdate, "LateUpdate");
    for (EngineSystem* s : systems_)
        s->Render();
    scheduler_.AtEndOfFrame();
    ProcessRemovals();
    inFrame_ = false;

    // A scene asked for during the frame replaces the current one now. A scene that cannot be loaded
    // leaves the current one in place; the frame still ends (and the store commits).
    if (pendingScene_ >= 0) {
        int index = std::exchange(pendingScene_, -1);
        try {
            PerformSceneLoad(index);
        } catch (const ContentError& e) {
            Debug::LogError(std::string("LoadScene: ") + e.what());
        }
    }
    // Loads that ran their frame in the background; a scene loaded here may ask for more.
    std::vector<std::pair<int, std::shared_ptr<AsyncState>>> ready;
    std::erase_if(asyncLoads_, [&](auto& load) {
        if (load.second->progress < 0.9f) {
            load.second->progress = 0.9f;  // one frame "in the background"
            return false;
        }
        ready.push_back(std::move(load));
        return true;
    });
    for (auto& [index, state] : ready) {
        try {
            PerformSceneLoad(index);
        } catch (const ContentError& e) {
            state->error = e.what();
            Debug::LogError(std::string("LoadSceneAsync: ") + e.what());
        }
        state->progress = 1;
        state->isDone = true;
    }
    for (EngineSystem* s : systems_)
        s->EndFrame();
}

void World::ProcessRemovals() {
    // Callbacks of removed objects may ask for more removals; run until none are left.
    while (!removals_.empty() || !componentRemovals_.empty()) {
        auto components = std::move(componentRemovals_);
        componentRemovals_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) RemoveComponentNow(*c);
        auto objects = std::move(removals_);
        removals_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get(); o != nullptr && o->world_ == this) RemoveNow(*o);
    }
}

// --- rooms

void World::AddSystem(EngineSystem* system, std::type_index id) {
    systems_.push_back(system);
    systemsById_[id] = system;
    systemsAsked_.clear();
}

void World::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
    std::erase_if(systemsById_, [&](auto& kv) { return kv.second == system; });
    systemsAsked_.clear();
}

EngineSystem* World::FindSystem(const std::type_info& type) const {
    auto it = systemsById_.find(type);
    EngineSystem* found = it == systemsById_.end() ? nullptr : it->second;
    systemsAsked_.emplace_back(&type, found);
    return found;
}

// --- scenes

void World::LoadScene(int buildIndex) {
    // A load asked for while a scene loads (from its Awake or OnEnable, or from OnDisable or OnDestroy
    // of the outgoing objects) follows that load, as one asked for in a frame follows the frame; one
    // asked for from a callback between frames would free the objects that callback runs in.
    switch (JudgeSceneLoad(buildIndex, false)) {
        case Verdict::Go:
            pendingScene_ = -1;  // the latest request wins, as within a frame
            PerformSceneLoad(buildIndex);
            break;
        case Verdict::Defer:
            pendingScene_ = buildIndex;
            break;
        case Verdict::Refuse:
            break;
    }
}

AsyncOperation World::LoadSceneAsync(int buildIndex) {
    AsyncOperation op;
    if (JudgeSceneLoad(buildIndex, true) == Verdict::Refuse) {
        op.state().error = "the world is being destroyed";
        op.state().isDone = true;
        return op;
    }
    asyncLoads_.emplace_back(buildIndex, op.shared());
    return op;
}

std::string World::activeSceneName() const {
    const SceneEntry* s = content_ ? content_->Scene(activeScene_) : nullptr;
    return s ? s->name : std::string();
}

void World::PerformSceneLoad(int buildIndex) {
    LoadSceneNow(buildIndex);  // a scene that cannot be read throws before anything changes
    for (int chained = 1; pendingScene_ >= 0 && !inFrame_ && chained < kChainedSceneLoads; ++chained) {
        int next = std::exchange(pendingScene_, -1);
        try {
            LoadSceneNow(next);
        } catch (const ContentError& e) {
            Debug::LogError(std::string("LoadScene: ") + e.what());
        }
    }
}

void World::LoadSceneNow(int buildIndex) {
    loadingScene_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{loadingScene_};
    const auto& prototypes = content().SceneObjects(buildIndex);  // throws before anything is removed
    // By reference: the callbacks of one outgoing root may move another under a third, which frees it
    // before its turn.
    std::vector<Ref<GameObject>> old;
    CompactRoots();
    for (GameObject* root : roots_)
        if (!root->persistent_) old.emplace_back(root);
    for (const Ref<GameObject>& root : old)
        if (GameObject* o = root.get()) RemoveNow(*o);
    activeScene_ = buildIndex;
    std::vector<const GameObject*> originals;
    for (auto& p : prototypes)
        originals.push_back(p.get());
    auto copies = CloneTrees(originals, false);
    // Every object of the scene exists before the first Awake runs.
    std::vector<GameObject*> placed;
    for (auto& copy : copies)
        placed.push_back(Place(std::move(copy), nullptr));
    for (GameObject* root : placed)
        if (root->world_ == this && root->activeInHierarchy()) ActivateTree(*root);
}

bool World::CanBe(const Component& c, const std::type_info& type, const std::type_info& target,
                  bool (*test)(const Component&)) const {
    auto a = reinterpret_cast<std::uintptr_t>(&type), b = reinterpret_cast<std::uintptr_t>(&target);
    std::uint64_t slot = ((a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull) >> 54;
    Castable& e = castable_[slot];
    if (e.type != &type || e.target != &target) e = {&type, &target, test(c)};
    return e.is;
}

std::vector<World::TypeMatch>& World::MatchesOf(const std::type_info& type) const {
    TypeQuery& q = typeQueries_[&type];
    // Buckets are never dropped, so their count tells whether a type has entered since; a new one may
    // also have reordered `buckets_`, whose order the queries keep.
    if (q.bucketsSeen != buckets_.size()) {
        std::vector<TypeMatch> matches;
        matches.reserve(buckets_.size());
        const std::type_index id(type);
        for (const auto& entry : buckets_) {
            const auto* bucket =
                &entry.second;  // a binding of its own: lambdas may not capture structured ones
            auto known = std::find_if(q.matches.begin(), q.matches.end(),
                                      [bucket](const TypeMatch& m) { return m.bucket == bucket; });
            matches.push_back({bucket, entry.first == id, known != q.matches.end() ? known->is : -1});
        }
        q.matches = std::move(matches);
        q.bucketsSeen = buckets_.size();
    }
    return q.matches;
}

}  // namespace eng
