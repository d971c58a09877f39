// Random sequences of requests (create, instantiate, destroy, reparent, activate, enable, add components,
// routines, delayed calls, scene loads), issued between frames and from inside every callback, checked
// against the rule of lifetimes: the hierarchy stays whole, every callback comes in its order (Awake
// first, OnEnable and OnDisable alternating, nothing after OnDestroy), every woken component is destroyed
// once, and nothing outlives its world. A fixed list of seeds runs in the suite;
// PENTASHOT_LIFECYCLE_SOAK_SECONDS=N runs fresh seeds for N seconds more, PENTASHOT_LIFECYCLE_SEED=N
// only that seed, with every fault it finds; PENTASHOT_LIFECYCLE_ABORT=1 stops at the first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hierarchy_check.h"
#include "platform/core/content_error.h"
#include "platform/core/routine.h"
#include "world_fixture.h"

namespace coretest {
namespace {

constexpr int kActionsPerRun = 2000;
constexpr int kFramesPerRun = 60;
constexpr std::size_t kMaxObjects = 150;
// Scenes of the test content: two plain ones, one that asks for another from OnDestroy, one of chaos
// objects (acting from Awake while the scene loads).
constexpr int kScenes[] = {0, 1, 4, 8};

struct Life {
    bool awake = false, enabled = false, started = false, destroyed = false;
};

class Chaos;

// One run: the world, its random source, the action budget and what the callbacks saw.
struct ChaosRun {
    static inline ChaosRun* current = nullptr;

    eng::World* world = nullptr;
    std::mt19937 rng;
    int budget = kActionsPerRun;
    std::vector<Life> lives;
    std::vector<std::string> faults;
    std::vector<eng::Ref<eng::GameObject>> made;

    std::uint32_t Below(std::size_t n) { return std::uint32_t(rng() % n); }
    bool Chance(int percent) { return Below(100) < std::uint32_t(percent); }
    void Fault(std::string what) {
        if (std::getenv("PENTASHOT_LIFECYCLE_ABORT") != nullptr) std::abort();  // for a debugger's backtrace
        if (faults.size() < 20) faults.push_back(std::move(what));
    }
    std::vector<eng::GameObject*> Objects() const;
    eng::GameObject* Pick(const std::vector<eng::GameObject*>& objects) {
        return objects.empty() ? nullptr : objects[Below(objects.size())];
    }
    Chaos* PickChaos();
    void Check(const char* where);
    void Act();
};

class Chaos : public eng::Component {
  public:
    int id = -1;
    Chaos() = default;
    // A copy is a new component: it gets its own life when it wakes.
    Chaos(const Chaos& other) : Component(other) {}

    void Act() {
        if (ChaosRun* run = ChaosRun::current) run->Act();
    }
    static constexpr auto operations = std::tuple{eng::Operation{"Act", &Chaos::Act}};

    // Acts inside StartCoroutine, then a frame later.
    eng::Routine Later() {
        Act();
        co_await eng::NextFrame{};
        Act();
    }

    void Awake() override {
        ChaosRun* run = ChaosRun::current;
        if (run == nullptr) return;
        if (id >= 0) run->Fault("Awake twice");
        id = int(run->lives.size());
        run->lives.push_back({.awake = true});
        Maybe(35, "Awake");
    }
    void OnEnable() override {
        Life* life = Own("OnEnable");
        if (life == nullptr) return;
        if (life->enabled) Fault("OnEnable twice");
        life->enabled = true;
        Maybe(35, "OnEnable");
    }
    void Start() override {
        Life* life = Own("Start");
        if (life == nullptr) return;
        if (life->started || !life->enabled) Fault("Start again or while disabled");
        life->started = true;
        Maybe(35, "Start");
    }
    void Update() override {
        Life* life = Own("Update");
        if (life == nullptr) return;
        if (!life->enabled || !life->started) Fault("Update while disabled or before Start");
        Maybe(4, "Update");
    }
    void OnDisable() override {
        Life* life = Own("OnDisable");
        if (life == nullptr) return;
        if (!life->enabled) Fault("OnDisable without OnEnable");
        life->enabled = false;
        Maybe(35, "OnDisable");
    }
    void OnDestroy() override {
        Life* life = Own("OnDestroy");
        if (life == nullptr) return;
        if (life->enabled) Fault("OnDestroy before OnDisable");
        life->destroyed = true;
        Maybe(35, "OnDestroy");
    }

  private:
    void Fault(const std::string& what) {
        if (ChaosRun* run = ChaosRun::current)
            run->Fault("'" + eng::ObjectPath(*gameObject()) + "': " + what);
    }
    // This component's life, checked to be awake and not destroyed; null outside a run.
    Life* Own(const char* callback) {
        ChaosRun* run = ChaosRun::current;
        if (run == nullptr) return nullptr;
        if (id < 0 || std::size_t(id) >= run->lives.size()) {
            Fault(std::string(callback) + " before Awake");
            return nullptr;
        }
        Life* life = &run->lives[std::size_t(id)];
        if (life->destroyed) Fault(std::string(callback) + " after OnDestroy");
        return life;
    }
    void Maybe(int percent, const char* where) {
        ChaosRun* run = ChaosRun::current;
        if (gameObject()->world() != run->world) Fault(std::string(where) + " outside its world");
        run->Check(where);
        for (int i = 0; i < 2 && run->Chance(percent); ++i)
            run->Act();
    }
};

std::vector<eng::GameObject*> ChaosRun::Objects() const {
    std::vector<eng::GameObject*> out;
    std::vector<eng::GameObject*> stack(world->roots().rbegin(), world->roots().rend());
    while (!stack.empty()) {
        eng::GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (eng::Transform* child : o->transform().children())
            stack.push_back(child->gameObject());
    }
    return out;
}

Chaos* ChaosRun::PickChaos() {
    std::vector<Chaos*> all = world->FindObjectsOfType<Chaos>(true);
    return all.empty() ? nullptr : all[Below(all.size())];
}

void ChaosRun::Check(const char* where) {
    if (std::string fault = HierarchyFault(*world); !fault.empty()) Fault(std::string(where) + ": " + fault);
    // The world's lists by type hold exactly the components of the objects it holds.
    std::size_t held = 0;
    for (eng::GameObject* o : Objects())
        held += o->GetComponents<Chaos>().size();
    if (held != std::size_t(world->CountObjectsOfType<Chaos>(true)))
        Fault(std::string(where) + ": the type lists disagree with the objects");
}

void ChaosRun::Act() {
    if (budget <= 0) return;
    --budget;
    std::vector<eng::GameObject*> objects = Objects();
    auto at = [](eng::GameObject* o) { return o != nullptr ? &o->transform() : nullptr; };
    bool room = world->objectCount() < kMaxObjects;
    switch (Below(14)) {
        case 0:
        case 1:
            if (!room) break;
            {
                eng::GameObject* o = world->CreateObject("made", Chance(60) ? at(Pick(objects)) : nullptr);
                made.push_back(o);
                if (Chance(85)) o->AddComponent<Chaos>();
            }
            break;
        case 2:
            if (!room) break;
            if (eng::GameObject* source = Chance(25) ? nullptr : Pick(objects); source != nullptr)
                made.push_back(world->Instantiate(*source, Chance(50) ? at(Pick(objects)) : nullptr));
            else
                world->Instantiate("Prefabs/Brick", {}, {}, Chance(50) ? at(Pick(objects)) : nullptr);
            break;
        case 3:
            if (Chance(20))
                world->Destroy(Pick(objects), 0.05f);
            else
                world->Destroy(Pick(objects));
            break;
        case 4:
            world->DestroyImmediate(Pick(objects));
            break;
        case 5:
        case 6:
            // A move under its own descendant is refused by a check of its own, with an error: not asked.
            if (eng::GameObject* child = Pick(objects), *parent = Chance(25) ? nullptr : Pick(objects);
                child != nullptr &&
                (parent == nullptr || !parent->transform().IsChildOf(&child->transform())))
                child->transform().SetParent(at(parent), Chance(50));
            break;
        case 7:
            if (eng::GameObject* o = Pick(objects)) o->SetActive(Chance(55));
            break;
        case 8:
            if (Chaos* c = PickChaos()) c->SetEnabled(Chance(55));
            break;
        case 9:
            if (eng::GameObject* o = Pick(objects)) {
                if (Chance(70))
                    o->AddComponent<Chaos>();
                else if (Chaos* c = o->GetComponent<Chaos>())
                    world->Destroy(c);
            }
            break;
        case 10:
            if (Chaos* c = PickChaos()) {
                if (Chance(50))
                    c->StartCoroutine(c->Later());
                else
                    c->Invoke("Act", 0.05f);
            }
            break;
        case 11:
            world->DontDestroyOnLoad(Pick(objects));
            break;
        case 12:
        case 13:
            // Scene loads empty the world: fewer of them, so that the trees grow between them.
            if (!Chance(15)) break;
            if (int scene = kScenes[Below(std::size(kScenes))]; Chance(30)) {
                world->LoadSceneAsync(scene);
            } else {
                try {
                    world->LoadScene(scene);
                } catch (const eng::ContentError&) {
                    // The broken scene, loaded at once: the current one stays.
                }
            }
            break;
    }
}

class LifecycleSoak : public WorldTest {
  protected:
    void SetUp() override {
        registry.Add<Chaos>("Chaos");
        WorldTest::SetUp();
    }
    // Runs one seed; returns what went wrong, empty when nothing did.
    std::vector<std::string> RunSeed(std::uint32_t seed);
};

std::vector<std::string> LifecycleSoak::RunSeed(std::uint32_t seed) {
    world.reset();
    Keeper::instance.reset();
    world = std::make_unique<eng::World>(content.get());
    ChaosRun run;
    run.world = world.get();
    run.rng.seed(seed);
    ChaosRun::current = &run;
    world->SetPrintLevel(eng::LogLevel::Error);  // the refusals are expected; they would drown the report
    for (int frame = 0; frame < kFramesPerRun && run.budget > 0; ++frame) {
        for (int i = 0; i < 10; ++i)
            run.Act();
        run.Check("between frames");
        world->Step(0.05f);
        run.Check("after a frame");
    }
    world.reset();  // the teardown acts too, with what is left of the budget
    ChaosRun::current = nullptr;
    for (std::size_t i = 0; i < run.lives.size(); ++i)
        if (!run.lives[i].destroyed)
            run.Fault("component " + std::to_string(i) + " woke but was never destroyed");
    for (const auto& o : run.made)
        if (o) run.Fault("an object outlived its world");
    return run.faults;
}

TEST_F(LifecycleSoak, RandomRequestsFromEveryCallbackKeepTheRule) {
    if (const char* one = std::getenv("PENTASHOT_LIFECYCLE_SEED")) {
        std::vector<std::string> faults = RunSeed(std::uint32_t(std::strtoul(one, nullptr, 10)));
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        return;
    }
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::vector<std::string> faults = RunSeed(seed);
        EXPECT_TRUE(faults.empty()) << "seed " << seed << ": " << faults.front();
    }
    const char* soak = std::getenv("PENTASHOT_LIFECYCLE_SOAK_SECONDS");
    if (soak == nullptr) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(soak));
    std::uint32_t seed = std::random_device{}();
    int runs = 0;
    for (; std::chrono::steady_clock::now() < until; ++seed, ++runs) {
        std::cerr << "seed " << seed << "\n";  // a crash names the seed it ran
        std::vector<std::string> faults = RunSeed(seed);
        ASSERT_TRUE(faults.empty()) << "seed " << seed << ": " << faults.front();
    }
    std::cout << runs << " more seeds ran clean\n";
}

}  // namespace
}  // namespace coretest
