// The running game: its objects, the frame loop, removals, queries, scenes and the engine rooms.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/current_world.h"
#include "platform/core/input.h"
#include "platform/core/lifetime_rule.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"

namespace eng {

class Content;

class World {
  public:
    explicit World(Content* content = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static helpers (Time, Input, Random, PlayerPrefs, Debug's print level) act on: the one
    // this thread is stepping, loading or running a component of; between frames, the last one made on
    // this thread. Null when this thread has none; Current() throws then.
    static World* current() { return CurrentWorld::Get(); }
    static World& Current();
    Content& content() const;
    bool hasContent() const { return content_ != nullptr; }

    // --- the world's own clock, input, random source, screen and log level
    Time::Clock& clock() { return clock_; }
    InputState& input() { return input_; }
    RandomSource& random() { return random_; }
    ScreenSize& screen() { return screen_; }
    LogLevel printLevel() const { return printLevel_; }
    void SetPrintLevel(LogLevel level) { printLevel_ = level; }
    // State that a library of the engine keeps for this world (a store, a seed counter): made on first use,
    // removed with the world after its objects.
    template <class T>
    T& Room() {
        return MakeIn<T>(rooms_[typeid(T)]);
    }
    // State that everything made from this world's content shares (the pictures and animations its
    // templates name): kept by the content, so it outlives the templates; a world without content
    // keeps its own.
    template <class T>
    T& ContentRoom() {
        return MakeIn<T>(ContentRoomSlot(typeid(T)));
    }

    // --- objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Copies an object tree (a template or a live object). The copy of the root is named "<name>(Clone)".
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Copies the template at a resource path such as "Prefabs/RedBlock"; null with an error logged if
    // missing.
    GameObject* Instantiate(std::string_view resourcePath, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    template <class T>
    requires std::is_base_of_v<Component, T> T* Instantiate(const T& component, Vec3 position, Quat rotation,
                                                            Transform* parent = nullptr) {
        GameObject* copy = Instantiate(*component.gameObject(), position, rotation, parent);
        return copy ? copy->template GetComponent<T>() : nullptr;
    }

    // Removal happens at the end of the frame; until then the object still counts in queries.
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delaySeconds);
    void Destroy(Component* component);
    // Removes at once: for tools and tests between frames. Asked from inside a callback, it is a Destroy
    // (lifetime_rule.h).
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // --- queries (active objects unless asked otherwise; pending removals included)
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachOfType<T>(includeInactive, [&](T* t) {
            out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachOfType<T>(includeInactive, [&](T* t) {
            found = t;
            return false;
        });
        return found;
    }
    template <class T>
    int CountObjectsOfType(bool includeInactive = false) const {
        int n = 0;
        ForEachOfType<T>(includeInactive, [&](T*) {
            ++n;
            return true;
        });
        return n;
    }
    // A name, or a path "Root/Child" from a root object. Active objects only.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& roots() const {
        CompactRoots();
        return roots_;
    }
    std::size_t objectCount() const { return objects_.size(); }

    // --- frame
    void Step(float unscaledDeltaTime);
    // Scaled time owed to physics, less than one physics step: with the clock, where a run stands in
    // time (a replay starts a level where the recorded one started).
    double fixedAccumulator() const { return fixedAccumulator_; }
    void SetFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }
    bool inFrame() const { return inFrame_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- rooms
    void AddSystem(EngineSystem* system, std::type_index id);
    template <class S>
    void AddSystem(S* system) {
        AddSystem(system, typeid(S));
    }
    template <class S>
    S* GetSystem() const {
        // Rooms are asked for many times a frame; hashing a type's name each time was a visible cost.
        const std::type_info* id = &typeid(S);
        for (const auto& [type, system] : systemsAsked_)
            if (type == id) return static_cast<S*>(system);
        return static_cast<S*>(FindSystem(*id));
    }
    void RemoveSystem(EngineSystem* system);

    // --- long-lived services handed between scenes (the chosen level, the progress record, the
    // online client): one slot per type, owned by this world, so two worlds never share one.
    template <class T>
    Ref<T>& Slot() {
        std::shared_ptr<void>& slot = slots_[typeid(T)];
        if (!slot) slot = std::make_shared<Ref<T>>();
        return *static_cast<Ref<T>*>(slot.get());
    }
    template <class T>
    T* SlotValue() const {
        auto it = slots_.find(typeid(T));
        return it == slots_.end() ? nullptr : static_cast<Ref<T>*>(it->second.get())->get();
    }

    // --- the rule of lifetimes (lifetime_rule.h): whether a request about `subject` (`other`: the new
    // parent of an attach or a creation) goes ahead now, is refused or takes its deferred form; logs why
    // when it does not go ahead.
    Verdict Judge(Request request, const GameObject& subject, const GameObject* other = nullptr) const;
    // A request about one component (Enable, StartRoutine, Invoke): its own removal counts as its object's.
    Verdict Judge(Request request, const Component& subject) const;
    Verdict JudgeSceneLoad(int buildIndex, bool async) const;
    bool MayStep() const;
    // A frame, a scene load, the teardown or a component's callback is running.
    bool busy() const;
    // Counts a callback of this world's components while it runs (RunGuarded).
    class InCallback {
      public:
        explicit InCallback(World* world) : world_(world) {
            if (world_ != nullptr) ++world_->callbackDepth_;
        }
        ~InCallback() {
            if (world_ != nullptr) --world_->callbackDepth_;
        }
        InCallback(const InCallback&) = delete;
        InCallback& operator=(const InCallback&) = delete;

      private:
        World* world_;
    };

    // --- scenes
    // Loads at the end of the current frame, or after the load in progress; at once when called between
    // frames from outside any callback; asked from a callback between frames, at the end of the next
    // frame. Refused while the world is being destroyed.
    void LoadScene(int buildIndex);
    // Loads in the background; the operation is done, and the scene in place, a frame later. A scene that
    // cannot be loaded makes it done with its error() set, and leaves the current scene in place.
    AsyncOperation LoadSceneAsync(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // Called by objects and components.
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnComponentEnabledChanged(Component& component);
    // Grows whenever an object of this world is activated, deactivated, moved under another parent, or
    // placed: an object's cached activeInHierarchy is good while the generation it was read at is current.
    std::uint64_t activationGeneration() const { return activationGeneration_; }
    void OnHierarchyChanged() { ++activationGeneration_; }

  private:
    std::uint64_t activationGeneration_ = 1;  // above every object's initial cached generation (0)

    template <class T>
    static T& MakeIn(std::shared_ptr<void>& slot) {
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    std::shared_ptr<void>& ContentRoomSlot(std::type_index type);

    // A query by type walks the buckets of the component types that are T, in the order of `buckets_`.
    // Which buckets those are is kept per queried type and found again only when a new component type
    // first enters the world; comparing type names on every query was a frame's largest cost.
    struct TypeMatch {
        const std::vector<Component*>* bucket;
        bool exact;   // the bucket holds T itself
        int is = -1;  // whether its type is a T; -1 until the bucket has had a component to ask
    };
    struct TypeQuery {
        std::size_t bucketsSeen = 0;
        std::vector<TypeMatch> matches;
    };
    std::vector<TypeMatch>& MatchesOf(const std::type_info& type) const;
    // Whether a component of dynamic type `type` is a `target`; `test` tells it for `c` the first time.
    bool CanBe(const Component& c, const std::type_info& type, const std::type_info& target,
               bool (*test)(const Component&)) const;
    // A small table indexed by the two types' addresses; a slot taken by another pair is simply asked
    // again.
    struct Castable {
        const std::type_info* type = nullptr;
        const std::type_info* target = nullptr;
        bool is = false;
    };

    template <class T, class F>
    void ForEachOfType(bool includeInactive, F&& f) const {
        for (TypeMatch& m : MatchesOf(typeid(T))) {
            const std::vector<Component*>& bucket = *m.bucket;
            if (bucket.empty()) continue;
            if (m.is < 0) m.is = dynamic_cast<T*>(bucket.front()) != nullptr ? 1 : 0;
            if (m.is == 0) continue;
            for (Component* c : bucket) {
                if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
                T* t = nullptr;
                if constexpr (requires { static_cast<T*>(c); })
                    t = m.exact ? static_cast<T*>(c) : dynamic_cast<T*>(c);
                else
                    t = dynamic_cast<T*>(c);
                if (!f(t)) return;
            }
        }
    }

    friend class GameObject;
    friend class Component;
    friend class Transform;
    GameObject* Adopt(std::unique_ptr<GameObject> object, Transform* parent);
    GameObject* Place(std::unique_ptr<GameObject> object, Transform* parent);
    void AddComponentToWorld(Component& component);
    void ActivateTree(GameObject& root);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyComponent(Component& c);
    void RunPendingStarts();
    void MergePending();
    void RunStep(std::vector<Component*>& list, void (Component::*step)(), const char* stepName);
    void ProcessRemovals();
    void RemoveNow(GameObject& object);
    void MarkForRemoval(const std::vector<GameObject*>& roots);
    void RemoveComponentNow(Component& component);
    void DropFromStepLists(Component& component);
    void AddRoot(GameObject& root);
    void DropRoot(GameObject& root);
    void CompactRoots() const;
    void PerformSceneLoad(int buildIndex);
    void LoadSceneNow(int buildIndex);
    std::vector<std::unique_ptr<GameObject>> CloneTrees(const std::vector<const GameObject*>& originals,
                                                        bool rename);

    Content* content_;
    Time::Clock clock_;
    InputState input_;
    RandomSource random_;
    ScreenSize screen_;
    LogLevel printLevel_ = LogLevel::Log;
    std::unordered_map<std::type_index, std::shared_ptr<void>> rooms_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // A removed root leaves a hole (null) until the next compaction, so removal keeps the order of the rest
    // without shifting it.
    mutable std::vector<GameObject*> roots_;
    mutable std::size_t rootHoles_ = 0;
    std::unordered_map<std::type_index, std::vector<Component*>> buckets_;
    mutable std::unordered_map<const std::type_info*, TypeQuery> typeQueries_;
    mutable std::array<Castable, 1024> castable_{};

    std::vector<Component*> updates_, lateUpdates_, fixedUpdates_, pendingSteps_;
    bool stepListsDirty_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> removals_;
    std::vector<Ref<Component>> componentRemovals_;
    struct DelayedRemoval {
        Ref<GameObject> object;
        double due;
    };
    std::vector<DelayedRemoval> delayedRemovals_;
    std::uint64_t nextSequence_ = 1;

    Scheduler scheduler_;
    std::vector<EngineSystem*> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsById_;
    // The answers given so far, by type (found or not), forgotten when a room comes or goes.
    mutable std::vector<std::pair<const std::type_info*, EngineSystem*>> systemsAsked_;
    EngineSystem* FindSystem(const std::type_info& type) const;
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;

    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool loadingScene_ = false;
    std::vector<std::pair<int, std::shared_ptr<AsyncState>>> asyncLoads_;
    bool inFrame_ = false;
    bool tearingDown_ = false;
    int callbackDepth_ = 0;
    double fixedAccumulator_ = 0;
};

// Keeps the first copy of a long-lived component: it registers in `slot` and survives scene loads;
// a later copy removes its own object. Call from Awake; returns whether this copy is the one kept.
template <class T>
bool ClaimLongLived(T* self, Ref<T>& slot) {
    if (T* existing = slot.get(); existing != nullptr && existing != self) {
        self->world().Destroy(self->gameObject());
        return false;
    }
    slot = self;
    self->world().DontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace eng
