// Small components that write what happens to them into a journal, for the engine's own tests.
#pragma once

#include "support/journal.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"

namespace coretest {
// Declared ahead so that the EnumRange specialization can name it before Gauge lists the enum
// among its fields. A scoped enum has int beneath it unless told otherwise, so the type is already
// complete here.
enum class Mode;
}
template <>
struct eng::EnumRange<coretest::Mode> {
    // Both ends count as values: Off is 0 and Fast is 2. An enumerator added to Mode needs max
    // raised with it.
    static constexpr int min = 0, max = 2;
};

namespace coretest {

using testsupport::Journal;

// Each entry is the label, a dot and the step, so "a" writes "a.Awake". Two recorders with the
// same label can't be told apart in the journal.
class Recorder : public eng::Component {
  public:
    std::string label = "?";
    int number = 0;
    // Gates only Update and LateUpdate, which would otherwise add entries on each frame. The other
    // steps are written regardless.
    bool logSteps = false;
    eng::Ref<eng::GameObject> buddy;
    eng::Ref<eng::GameObject> spawn;
    static constexpr auto fields =
        std::tuple{eng::Field{"label", &Recorder::label}, eng::Field{"number", &Recorder::number},
                   eng::Field{"logSteps", &Recorder::logSteps}, eng::Field{"buddy", &Recorder::buddy},
                   eng::Field{"spawn", &Recorder::spawn}};

    void Ping() { Journal::Add(label + ".Ping"); }
    // Add(3) on label "a" writes "a.Add3".
    void Add(int n) { Journal::Add(label + ".Add" + std::to_string(n)); }
    static constexpr auto operations =
        std::tuple{eng::Operation{"Ping", &Recorder::Ping}, eng::Operation{"Add", &Recorder::Add}};

    void Awake() override { Journal::Add(label + ".Awake"); }
    void OnEnable() override { Journal::Add(label + ".OnEnable"); }
    void OnDisable() override { Journal::Add(label + ".OnDisable"); }
    void Start() override { Journal::Add(label + ".Start"); }
    void Update() override {
        if (logSteps) Journal::Add(label + ".Update");
    }
    void LateUpdate() override {
        if (logSteps) Journal::Add(label + ".LateUpdate");
    }
    void OnDestroy() override { Journal::Add(label + ".OnDestroy"); }
};

// Three types whose steps must run in registered order whatever the creation order.
class Aimer : public eng::Component {
  public:
    void Update() override { Journal::Add("Aimer.Update"); }
};
class Controller : public eng::Component {
  public:
    void Update() override { Journal::Add("Controller.Update"); }
    void LateUpdate() override { Journal::Add("Controller.LateUpdate"); }
};
class Floor : public eng::Component {
  public:
    void Update() override { Journal::Add("Floor.Update"); }
    void LateUpdate() override { Journal::Add("Floor.LateUpdate"); }
    void FixedUpdate() override { Journal::Add("Floor.FixedUpdate"); }
};

class Keeper : public eng::Component {
  public:
    // Static, so it is shared by all worlds and outlives each of them. WorldTest::TearDown resets
    // it to keep one test's keeper out of the next.
    static inline eng::Ref<Keeper> instance;
    int generation = 0;
    void Awake() override {
        // When the claim fails, the journal gets "Keeper.duplicate" and Awake ends there, so one
        // Awake never writes both entries.
        if (!eng::ClaimLongLived(this, instance)) {
            Journal::Add("Keeper.duplicate");
            return;
        }
        Journal::Add("Keeper.kept");
    }
};

// Asks for a scene load from its own Awake or OnDestroy (-1: none).
class Hopper : public eng::Component {
  public:
    std::string label = "hop";
    // Scene 0 is a valid request, hence -1 for none and the >= 0 tests below.
    int loadOnAwake = -1;
    int loadOnDestroy = -1;
    bool async = false;  // the load on Awake is LoadSceneAsync
    static constexpr auto fields =
        std::tuple{eng::Field{"label", &Hopper::label}, eng::Field{"loadOnAwake", &Hopper::loadOnAwake},
                   eng::Field{"loadOnDestroy", &Hopper::loadOnDestroy}, eng::Field{"async", &Hopper::async}};
    void Awake() override {
        // Written before the load is asked for, so this entry precedes whatever the load itself
        // adds to the journal.
        Journal::Add(label + ".Awake");
        if (loadOnAwake >= 0) {
            if (async)
                world().LoadSceneAsync(loadOnAwake);
            else
                world().LoadScene(loadOnAwake);
        }
    }
    void OnDestroy() override {
        Journal::Add(label + ".OnDestroy");
        // The async flag has no say here: this path uses LoadScene.
        if (loadOnDestroy >= 0) world().LoadScene(loadOnDestroy);
    }
};

enum class Mode { Off, Slow, Fast };

// Numbers of each kind a content file can hold, for the range checks.
class Gauge : public eng::Component {
  public:
    int count = 0;
    // Holds 0 to 255, so 256 fits count but not this field.
    std::uint8_t small = 0;
    float ratio = 0;
    Mode mode = Mode::Off;
    static constexpr auto fields =
        std::tuple{eng::Field{"count", &Gauge::count}, eng::Field{"small", &Gauge::small},
                   eng::Field{"ratio", &Gauge::ratio}, eng::Field{"mode", &Gauge::mode}};
};

// Has to run before content is built on the registry, as WorldTest::SetUp does. Aimer, Controller
// and Floor get -100, 0 and 100, so a Floor created first still has its Update journaled after
// Aimer's.
inline void RegisterTestComponents(eng::ComponentRegistry& r) {
    r.Add<Recorder>("Recorder");
    r.Add<Aimer>("Aimer", {.executionOrder = -100});
    r.Add<Controller>("Controller", {.executionOrder = 0});
    r.Add<Floor>("Floor", {.executionOrder = 100});
    r.Add<Keeper>("Keeper");
    r.Add<Hopper>("Hopper");
    r.Add<Gauge>("Gauge");
}

}  // namespace coretest
