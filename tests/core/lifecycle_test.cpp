/*
 * Drives a world frame by frame and checks when component callbacks run, in what order, when
 * removed objects really go, and how scaled time, queries and template copies behave. Most tests
 * build objects in the fixture's world, advance it with Frames and then read the Journal, the
 * shared list of lines that the test components write. The Journal keeps growing until it is
 * cleared, so a test clears it between phases to look at one phase alone. The last test makes two
 * worlds of its own and checks that their slots stay separate.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/core/log.h"
#include "world_fixture.h"

namespace coretest {
namespace {
using ::testing::ElementsAre;

TEST_F(WorldTest, CallbacksRunInLifecycleOrderAcrossATemplateCopy) {
    eng::GameObject* brick = world->Instantiate(Template("Prefabs/Brick"));
    // The whole copy exists before any Awake; each component wakes and enables in hierarchy order.
    EXPECT_THAT(Journal::lines(),
                ElementsAre("brick.Awake", "brick.OnEnable", "face.Awake", "face.OnEnable"));
    Journal::Clear();
    Frames(1);
    EXPECT_THAT(Journal::lines(), ElementsAre("brick.Start", "face.Start"));
    Journal::Clear();
    // Destroy only queues the removal. When it is carried out, both objects are disabled first and
    // only then destroyed, parent before child in each pass.
    world->Destroy(brick);
    EXPECT_TRUE(Journal::lines().empty()) << "removal waits for the end of the frame";
    Frames(1);
    EXPECT_THAT(Journal::lines(),
                ElementsAre("brick.OnDisable", "face.OnDisable", "brick.OnDestroy", "face.OnDestroy"));
}

TEST_F(WorldTest, InactiveObjectsWakeOnlyWhenFirstActivated) {
    eng::GameObject* root = world->CreateObject("root");
    eng::GameObject* child = world->CreateObject("child", &root->transform());
    // Deactivated before the component is added, so AddComponent does not run Awake and the label
    // can still be set in time for Awake to log it.
    child->SetActive(false);
    auto* rec = child->AddComponent<Recorder>();
    rec->label = "late";
    Frames(2);
    EXPECT_TRUE(Journal::lines().empty());
    child->SetActive(true);
    EXPECT_THAT(Journal::lines(), ElementsAre("late.Awake", "late.OnEnable"));
    Journal::Clear();
    Frames(1);
    EXPECT_THAT(Journal::lines(), ElementsAre("late.Start"));
    Journal::Clear();
    // The child's own flag stays on, but an inactive ancestor is enough to disable its components
    // and to make isActiveAndEnabled false.
    root->SetActive(false);
    EXPECT_THAT(Journal::lines(), ElementsAre("late.OnDisable"));
    EXPECT_FALSE(rec->isActiveAndEnabled());
}

TEST_F(WorldTest, StepsRunInExecutionOrderNotCreationOrder) {
    // Made floor first, aimer last; the registered order puts the aimer first.
    world->CreateObject("floor")->AddComponent<Floor>();
    world->CreateObject("controller")->AddComponent<Controller>();
    world->CreateObject("aimer")->AddComponent<Aimer>();
    // One frame of 0.02 s holds exactly one physics step. Execution order applies within each
    // phase: FixedUpdate, then Update, then LateUpdate.
    Frames(1, 0.02f);
    EXPECT_THAT(Journal::lines(), ElementsAre("Floor.FixedUpdate", "Aimer.Update", "Controller.Update",
                                              "Floor.Update", "Controller.LateUpdate", "Floor.LateUpdate"));
}

// Equal execution orders run in creation order, not in the order of heap addresses: objects made after
// some were removed reuse lower addresses.
TEST_F(WorldTest, EqualExecutionOrdersRunInCreationOrder) {
    struct Numbered : eng::Component {
        int n = 0;
        void Update() override { Journal::Add(std::to_string(n)); }
    };
    std::vector<eng::GameObject*> early;
    for (int i = 0; i < 16; ++i)
        early.push_back(world->CreateObject("early"));
    // Freeing 16 objects before making 24 gives the allocator blocks to hand out again, so
    // ordering by address would be likely to scramble the numbers.
    for (eng::GameObject* o : early)
        world->DestroyImmediate(o);
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i) {
        world->CreateObject("numbered")->AddComponent<Numbered>()->n = i;
        expected.push_back(std::to_string(i));
    }
    Frames(1);
    EXPECT_EQ(Journal::lines(), expected);
}

// Removals leave the rest in their order: the steps (across frames, with newcomers merged in) and the
// roots, whether the removed ones were first, last or between, made this frame or before.
TEST_F(WorldTest, RemovalsKeepTheOrderOfWhatStays) {
    struct Numbered : eng::Component {
        int n = 0;
        void Update() override { Journal::Add(std::to_string(n)); }
    };
    // Holds plain pointers, so an entry dangles once its object is destroyed. The loop below
    // visits each of the first 200 entries once and destroys a newcomer only while it is the last
    // entry.
    std::vector<eng::GameObject*> made;
    auto make = [&](int n) {
        made.push_back(world->CreateObject(std::to_string(n)));
        made.back()->AddComponent<Numbered>()->n = n;
    };
    for (int i = 0; i < 200; ++i)
        make(i);
    Frames(1);
    Journal::Clear();
    std::vector<std::string> expected;
    // Of the first 200, the 67 multiples of 3 and number 199 go, which leaves 132. Newcomers 200,
    // 250, 300 and 350 are made at i = 0, 50, 100 and 150; 200 and 300 go at once, so 134 objects
    // remain.
    for (int i = 0; i < 200; ++i) {
        // Every third goes, and the last; 200 and up are new this frame, every other one going at once.
        if (i % 3 == 0 || i == 199) {
            world->DestroyImmediate(made[i]);
        } else {
            expected.push_back(std::to_string(i));
        }
        if (i % 50 == 0) {
            make(200 + i);
            if (i % 100 == 0) {
                world->DestroyImmediate(made.back());
            } else {
                expected.push_back(std::to_string(200 + i));
            }
        }
    }
    world->CreateObject("aimer")->AddComponent<Aimer>();
    Frames(1);
    std::vector<std::string> updates = Journal::lines();
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.front(), "Aimer.Update") << "the execution order still comes first";
    updates.erase(updates.begin());
    std::vector<std::string> numbered = expected;
    // Newcomers were noted in the middle of the loop, 250 right after 50, though they were created
    // after 199. Sorting by value restores creation order; sorting as text would put 100 before 2.
    std::sort(numbered.begin(), numbered.end(),
              [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(updates, numbered);
    std::vector<std::string> roots;
    for (eng::GameObject* root : world->roots())
        if (root->name != "aimer") roots.push_back(root->name);
    EXPECT_EQ(roots, numbered);
    // Execution order does not touch the root list: the aimer was made last, so it is the last of
    // 135 roots, at index 134.
    EXPECT_EQ(world->Find("aimer")->transform().GetSiblingIndex(), int(world->roots().size()) - 1);
}

TEST_F(WorldTest, PhysicsStepsFollowScaledTime) {
    world->CreateObject("floor")->AddComponent<Floor>();
    auto fixedSteps = [] {
        return int(std::count(Journal::lines().begin(), Journal::lines().end(), "Floor.FixedUpdate"));
    };
    Frames(10, 0.1f);  // 1 s of game time = 50 steps of 0.02 s
    EXPECT_EQ(fixedSteps(), 50);
    Journal::Clear();
    eng::Time::SetTimeScale(0);
    Frames(10, 0.1f);
    EXPECT_EQ(fixedSteps(), 0);
    // The paused run logged no physics steps, so no clearing is needed. Ten frames of 0.1 s at
    // scale 2 make 2 s, or 100 steps of 0.02 s.
    eng::Time::SetTimeScale(2);
    Frames(10, 0.1f);
    EXPECT_EQ(fixedSteps(), 100);
}

// Asks for a removal from inside Update and counts Recorders straight afterwards, while the victim
// is still waiting to go. The count starts at -1, which no real count can be, so an Update that
// never got a victim shows up.
class Remover : public eng::Component {
  public:
    eng::GameObject* victim = nullptr;
    int countSameFrame = -1;
    void Update() override {
        if (victim == nullptr) return;
        world().Destroy(victim);
        victim = nullptr;
        countSameFrame = world().CountObjectsOfType<Recorder>();
    }
};

TEST_F(WorldTest, RemovedObjectsStillCountUntilTheFrameEnds) {
    eng::GameObject* brick = world->Instantiate(Template("Prefabs/Brick"));
    eng::Ref<eng::GameObject> ref = brick;
    auto* remover = world->CreateObject("remover")->AddComponent<Remover>();
    remover->victim = brick;
    ASSERT_EQ(world->CountObjectsOfType<Recorder>(), 2);
    Frames(1);
    EXPECT_EQ(remover->countSameFrame, 2);
    EXPECT_EQ(world->CountObjectsOfType<Recorder>(), 0);
    EXPECT_FALSE(ref) << "a reference to a removed object reads as null";
}

TEST_F(WorldTest, DelayedRemovalCountsScaledTime) {
    eng::Ref<eng::GameObject> a = world->CreateObject("a");
    world->Destroy(a.get(), 0.5f);
    eng::Time::SetTimeScale(0);
    Frames(20);
    EXPECT_TRUE(a) << "paused time never reaches the delay";
    eng::Time::SetTimeScale(1);
    // The frames at scale 0 added nothing to the delay. The expected results fit a default frame
    // of about 0.1 s: four give 0.4 s, short of 0.5, and two more give 0.6.
    Frames(4);
    EXPECT_TRUE(a);
    Frames(2);
    EXPECT_FALSE(a);
}

// An object made under an object that is being removed (from its OnDisable or OnDestroy) would keep a
// pointer to a freed parent: it goes to the root instead and is removed in the same frame.
TEST_F(WorldTest, ObjectsMadeUnderADyingParentGoWithIt) {
    // Makes an object under itself while its tree is going. The flag picks the callback, so each
    // run spawns once; the OnDestroy path also gives the newcomer a component, which has to go
    // along with it.
    struct SpawnsChild : eng::Component {
        bool onDisable = false;
        void OnDisable() override {
            if (onDisable) world().CreateObject("late child", &transform());
        }
        void OnDestroy() override {
            if (!onDisable) world().CreateObject("late child", &transform())->AddComponent<Recorder>();
        }
    };
    for (bool onDisable : {false, true}) {
        SCOPED_TRACE(onDisable ? "from OnDisable" : "from OnDestroy");
        // Compared later with both the object count and the root count, which works only while the
        // world holds nothing but roots here.
        std::size_t before = world->objectCount();
        eng::GameObject* root = world->CreateObject("root");
        eng::GameObject* middle = world->CreateObject("middle", &root->transform());
        // Placed on the middle object, not on the root passed to Destroy, so the parent is going
        // only because its ancestor is.
        middle->AddComponent<SpawnsChild>()->onDisable = onDisable;
        eng::LogCapture log;
        world->Destroy(root);
        Frames(1);
        EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Warning, "'late child' was made under 'root/middle'"));
        EXPECT_EQ(world->Find("late child"), nullptr);
        EXPECT_EQ(world->objectCount(), before);
        EXPECT_EQ(world->roots().size(), before);
    }
}

TEST_F(WorldTest, TimeScaleRefusesValuesThatWouldStopTimeOrNeverEndAFrame) {
    eng::Time::SetTimeScale(0.5f);
    eng::LogCapture log;
    const float bad[] = {std::nanf(""),
                         -1.f,
                         -1e-3f,
                         std::numeric_limits<float>::infinity(),
                         1e30f,
                         100.5f,
                         std::numeric_limits<float>::max()};
    for (float scale : bad) {
        eng::Time::SetTimeScale(scale);
        EXPECT_EQ(eng::Time::timeScale(), 0.5f) << scale;
    }
    EXPECT_EQ(log.Count("refused"), int(std::size(bad)));
    eng::Time::SetTimeScale(0);
    EXPECT_EQ(eng::Time::timeScale(), 0) << "zero pauses, as before";
    // The largest scale still ends its frame: the longest frame (a third of a second) at 100 times.
    world->CreateObject("floor")->AddComponent<Floor>();
    eng::Time::SetTimeScale(eng::Time::Clock::kMaximumTimeScale);
    EXPECT_EQ(eng::Time::timeScale(), 100);
    Journal::Clear();
    // The 1 s frame is cut to a third of a second; times 100 that is 33.3 s, and divided by 0.02
    // about 1667 steps. The margin of 1 allows for rounding.
    Frames(1, 1.f);
    EXPECT_NEAR(std::count(Journal::lines().begin(), Journal::lines().end(), "Floor.FixedUpdate"), 1667, 1);
}

TEST_F(WorldTest, DeactivatingIsNotRemoving) {
    eng::GameObject* brick = world->Instantiate(Template("Prefabs/Brick"));
    brick->SetActive(false);
    Frames(1);
    EXPECT_EQ(world->CountObjectsOfType<Recorder>(), 0);
    EXPECT_EQ(world->CountObjectsOfType<Recorder>(true), 2);
    EXPECT_FALSE(Journal::Has("brick.OnDestroy"));
}

TEST_F(WorldTest, QueriesFindByTypeTagNameAndPath) {
    eng::GameObject* brick =
        world->Instantiate(Template("Prefabs/Brick"), {1, 2, 0}, eng::Quat::Euler(0, 0, 90));
    EXPECT_EQ(world->FindWithTag("Brick"), brick);
    EXPECT_EQ(world->Find("Brick(Clone)"), brick);
    EXPECT_EQ(world->Find("Brick(Clone)/Face"), brick->transform().GetChild(0)->gameObject());
    // The search in children, like the one in parents below, begins with the object itself, so
    // each finds its own Recorder first.
    EXPECT_EQ(brick->GetComponentInChildren<Recorder>()->label, "brick");
    auto* face = brick->transform().GetChild(0)->gameObject();
    EXPECT_EQ(face->GetComponentInParent<Recorder>()->label, "face");
    EXPECT_EQ(brick->GetComponentsInChildren<Recorder>().size(), 2u);
    // The child sits 0.5 up in the parent's frame, which is turned a quarter to the left.
    eng::Vec3 p = face->transform().position();
    // The turn takes the local offset (0, 0.5) to (-0.5, 0); added to the brick's (1, 2) that
    // gives (0.5, 2).
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 2.f, 1e-5f);
}

TEST_F(WorldTest, InvokeCallsAnOperationByNameAfterAScaledDelay) {
    auto* rec = world->CreateObject("r")->AddComponent<Recorder>();
    rec->label = "r";
    Frames(1);
    Journal::Clear();
    rec->Invoke("Ping", 0.35f);
    // Three frames of about 0.1 s stay under 0.35 s and the fourth passes it.
    Frames(3);
    EXPECT_FALSE(Journal::Has("r.Ping"));
    Frames(1);
    EXPECT_TRUE(Journal::Has("r.Ping"));
    EXPECT_TRUE(rec->typeInfo().call(*rec, "Add", 7));
    EXPECT_TRUE(Journal::Has("r.Add7"));
    EXPECT_FALSE(rec->typeInfo().call(*rec, "Nope", nullptr));
}

TEST_F(WorldTest, TemplateCopiesAreNamedAndReferencesFollowTheCopy) {
    eng::GameObject& proto = Template("Prefabs/Brick");
    eng::GameObject* copy = world->Instantiate(proto);
    eng::GameObject* copyOfCopy = world->Instantiate(*copy);
    EXPECT_EQ(copy->name, "Brick(Clone)");
    EXPECT_EQ(copyOfCopy->name, "Brick(Clone)(Clone)");
    EXPECT_EQ(copy->tag, "Brick");
    EXPECT_EQ(copy->layer, 8);
    auto* rec = copy->GetComponent<Recorder>();
    EXPECT_EQ(rec->number, 3);
    EXPECT_EQ(rec->buddy.get(), copy->transform().GetChild(0)->gameObject())
        << "inner reference points into the copy";
    auto* faceRec = copy->transform().GetChild(0)->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(faceRec->buddy.get(), copy);
    // The wall's reference points outside the copied tree, so there is no counterpart in the copy
    // to redirect it to.
    auto* wall = world->Instantiate(Template("Prefabs/Wall"));
    EXPECT_EQ(wall->GetComponent<Recorder>()->spawn.get(), &proto)
        << "a template reference stays the template";
    EXPECT_TRUE(proto.isTemplate());
    EXPECT_EQ(proto.GetComponent<Recorder>()->buddy.get(), proto.transform().GetChild(0)->gameObject());
}

TEST_F(WorldTest, ResourcePathInstantiateLogsMissingTemplates) {
    eng::LogCapture log;
    EXPECT_EQ(world->Instantiate("Prefabs/Ghost", {}, {}), nullptr);
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "Prefabs/Ghost.json"));
    EXPECT_NE(world->Instantiate("Prefabs/Brick", {}, {}), nullptr);
}

}  // namespace
}  // namespace coretest

namespace slots {
// The long-lived services that scenes hand to each other live in their world: a second world sees none of
// the first's, and a removed service reads as gone.
TEST(WorldSlots, EachWorldKeepsItsOwnServicesAndARemovedOneReadsAsGone) {
    eng::World first, second;
    auto* kept = first.CreateObject("services")->AddComponent<coretest::Recorder>();
    // The slot is looked up by type within one world and refers to the component without keeping
    // it alive, so destroying the object empties it.
    first.Slot<coretest::Recorder>() = kept;
    EXPECT_EQ(first.SlotValue<coretest::Recorder>(), kept);
    EXPECT_EQ(second.SlotValue<coretest::Recorder>(), nullptr);
    EXPECT_EQ(second.Slot<coretest::Recorder>().get(), nullptr);
    first.DestroyImmediate(kept->gameObject());
    EXPECT_EQ(first.SlotValue<coretest::Recorder>(), nullptr);
}
}  // namespace slots
