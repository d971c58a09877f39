// Contact and trigger events: their order, what they carry, and what happens when objects go away or
// colliders are switched off while they touch.
#include <stdexcept>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace phystest {
namespace {

using eng::Vec2;
using Lines = std::vector<std::string>;

// Builds small scenes, steps the physics and compares the shared text log, in which watched
// objects note each event as "who, what, whom". Tests that need a settled contact start from
// RestingCrate, which clears the log once the crate lies on the floor. Where both sides of a
// contact are told in the same step, the lines are sorted before comparing, so the tests do not
// depend on which side hears first. Many tests step on after the expected lines and check the
// log's size again, to catch events told twice or late.
TEST_F(PhysicsTest, ContactStartsAndEndsInOrderOnBothBodies) {
    eng::GameObject* a = Ball("A", {-1, 0}, 0.25f, {3, 0}, 1);
    eng::GameObject* b = Ball("B", {1, 0}, 0.25f, {-3, 0}, 1);
    Witness* wa = Watch(a);
    Witness* wb = Watch(b);

    // The gap of 1.5 closes at 6 units a second, so the balls meet after about 0.25 s, near x = 0.
    ASSERT_TRUE(StepUntil([&] { return Log().size() >= 2; }));
    EXPECT_EQ(Sorted(Log()), (Lines{"A enter B", "B enter A"}));
    ASSERT_TRUE(StepUntil([&] { return Log().size() >= 4; }));
    EXPECT_EQ(Sorted(Lines(Log().begin() + 2, Log().end())), (Lines{"A exit B", "B exit A"}));
    Steps(50);
    EXPECT_EQ(Log().size(), 4u) << "the balls met once";

    ASSERT_EQ(wa->enters.size(), 1u);
    const Seen& seenByA = wa->enters[0];
    EXPECT_EQ(seenByA.collider, b->GetComponent<eng::CircleCollider2D>());
    EXPECT_EQ(seenByA.otherCollider, a->GetComponent<eng::CircleCollider2D>());
    EXPECT_EQ(seenByA.rigidbody, b->GetComponent<eng::Rigidbody2D>());
    EXPECT_EQ(seenByA.gameObject, b);
    ASSERT_EQ(seenByA.contacts.size(), 1u);
    // Each ball moves 0.06 in a step of 0.02 s, so the contact point can be off the centre by
    // about that much.
    EXPECT_VEC_NEAR(seenByA.contacts[0].point, 0, 0, 0.07f);
    EXPECT_VEC_NEAR(seenByA.contacts[0].normal, -1, 0, 1e-4f);  // from B towards A
    // The other body's velocity minus one's own, from before the bounce: for A that is -3 - 3 =
    // -6, and B sees the opposite sign.
    EXPECT_VEC_NEAR(seenByA.relativeVelocity, -6, 0, 1e-3f);
    ASSERT_EQ(wb->enters.size(), 1u);
    EXPECT_VEC_NEAR(wb->enters[0].contacts[0].normal, 1, 0, 1e-4f);
    EXPECT_VEC_NEAR(wb->enters[0].relativeVelocity, 6, 0, 1e-3f);

    // Equal balls with full bounciness swap their velocities.
    EXPECT_LT(a->GetComponent<eng::Rigidbody2D>()->velocity().x, -2.9f);
    EXPECT_GT(b->GetComponent<eng::Rigidbody2D>()->velocity().x, 2.9f);
}

// Handlers declared in a base class only, and a component that hears nothing before one that does.
class Hearer : public eng::Component {
  public:
    void OnTriggerEnter2D(eng::Collider2D& other) override {
        Log().push_back(gameObject()->name + " heard " + other.gameObject()->name);
    }
};
// Declares no handler of its own, so it hears something only if handlers inherited from Hearer are
// found.
class QuietHearer : public Hearer {};
class Deaf : public eng::Component {};

TEST_F(PhysicsTest, ContactEventsReachHandlersInheritedFromABaseClass) {
    eng::GameObject* ball = Ball("Ball", {-1, 0}, 0.25f, {3, 0});
    ball->AddComponent<Deaf>();
    ball->AddComponent<QuietHearer>();
    // Neither object is watched, so the lines in the log can come only from the Hearer handlers.
    Box("Gate", {1, 0}, {0.2f, 2}, true)->AddComponent<Hearer>();
    ASSERT_TRUE(StepUntil([&] { return Log().size() >= 2; }));
    EXPECT_EQ(Sorted(Log()), (Lines{"Ball heard Gate", "Gate heard Ball"}));
}

TEST_F(PhysicsTest, AThrowingContactHandlerIsSwitchedOffAndTheOtherStillHears) {
    struct Faulty : eng::Component {
        void OnCollisionEnter2D(const eng::Collision2D&) override { throw std::runtime_error("bad handler"); }
    };
    eng::GameObject* a = Ball("A", {-1, 0}, 0.25f, {3, 0}, 1);
    eng::GameObject* b = Ball("B", {1, 0}, 0.25f, {-3, 0}, 1);
    auto* faulty = a->AddComponent<Faulty>();
    // A carries no witness, so the one line expected is B's; it shows that the exception on A's
    // side did not stop the telling of the contact.
    Watch(b);
    eng::LogCapture log;
    ASSERT_TRUE(StepUntil([&] { return !Log().empty(); }));
    EXPECT_EQ(Log(), (Lines{"B enter A"}));
    EXPECT_TRUE(log.Contains("'A': Faulty.OnCollisionEnter2D threw: bad handler"));
    EXPECT_FALSE(faulty->enabled());
}

// A crate resting on a floor under gravity, both watched, with the start of their contact told.
class RestingCrate : public PhysicsTest {
  protected:
    // The crate starts with its underside at 0.5, exactly on the floor's top, so it settles
    // without a fall. The log is cleared last: tests built on this see only what happens after
    // landing.
    void SetUp() override {
        physics.SetGravity({0, -10});
        floor = Box("Floor", {0, 0}, {10, 1});
        crate = Crate("Crate", {0, 1}, {1, 1});
        Watch(floor);
        crateWitness = Watch(crate);
        Steps(40);
        ASSERT_EQ(Sorted(Log()), (Lines{"Crate enter Floor", "Floor enter Crate"}));
        Log().clear();
    }
    eng::GameObject* floor = nullptr;
    eng::GameObject* crate = nullptr;
    Witness* crateWitness = nullptr;
};

TEST_F(RestingCrate, RemovingAnObjectMidContactTellsOnlyTheOneThatStays) {
    // Static colliders count as bodies too, so only the difference is compared.
    int bodies = physics.bodyCount();
    world->Destroy(crate);
    EXPECT_TRUE(Log().empty()) << "removal waits for the end of the frame";
    Steps(1);
    EXPECT_EQ(Log(), (Lines{"Floor exit Crate"}));
    EXPECT_EQ(physics.bodyCount(), bodies - 1);
    Steps(20);
    EXPECT_EQ(Log().size(), 1u);
}

// The floor hears of the contact's end while the crate is being removed; what it makes under the crate
// must not be left holding the freed crate as its parent.
TEST_F(RestingCrate, AnObjectMadeUnderTheLeavingObjectByAnExitHandlerGoesWithIt) {
    struct Sparker : eng::Component {
        void OnCollisionExit2D(const eng::Collision2D& c) override {
            world().CreateObject("spark", &c.gameObject->transform());
        }
    };
    floor->AddComponent<Sparker>();
    std::size_t objects = world->objectCount();
    eng::LogCapture log;
    world->Destroy(crate);
    Steps(1);
    EXPECT_TRUE(log.Contains("'spark' was made under 'Crate', which is being removed"));
    EXPECT_EQ(world->Find("spark"), nullptr);
    // Only the crate is missing from the count: the spark was added and removed again within the
    // step, and the Sparker is a component, not an object.
    EXPECT_EQ(world->objectCount(), objects - 1);
}

TEST_F(RestingCrate, RemovalAskedForByAContactHandlerHappensAfterTheStep) {
    // A second crate that removes itself when it lands, while the events of its step are still told.
    eng::GameObject* second = Crate("Second", {3, 1.2f}, {1, 1});
    Watch(second)->onEnter = [this](Witness& self, eng::Collider2D&) { world->Destroy(self.gameObject()); };
    ASSERT_TRUE(StepUntil([&] { return !Log().empty(); }));
    EXPECT_EQ(Sorted(Log()), (Lines{"Floor enter Second", "Floor exit Second", "Second enter Floor"}));
    // The exit comes last: both sides still hear of the landing, although Second has by then
    // possibly asked for its own removal, and the object goes only afterwards.
    EXPECT_EQ(Log().back(), "Floor exit Second");
    EXPECT_EQ(world->Find("Second"), nullptr);
    Steps(10);
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(RestingCrate, DeactivatingAnObjectMidContactTellsTheOtherAtOnce) {
    crate->SetActive(false);
    // No step is needed for this. The crate is inactive by then and hears nothing, unlike when
    // only its collider is switched off.
    EXPECT_EQ(Log(), (Lines{"Floor exit Crate"}));
    Steps(10);
    EXPECT_EQ(Log().size(), 1u);
    crate->SetActive(true);
    Steps(2);
    EXPECT_EQ(Sorted(Lines(Log().begin() + 1, Log().end())),
              (Lines{"Crate enter Floor", "Floor enter Crate"}));
}

TEST_F(RestingCrate, SwitchingAColliderOffMidContactEndsItForBoth) {
    // Without gravity the crate stays where it was while its collider is off, so switching it back
    // on finds the same overlap.
    physics.SetGravity({0, 0});
    crate->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, 0});
    auto* collider = crate->GetComponent<eng::BoxCollider2D>();
    collider->SetEnabled(false);
    // Both objects stay active, so both are told, and before the next step.
    EXPECT_EQ(Sorted(Log()), (Lines{"Crate exit Floor", "Floor exit Crate"}));
    Steps(10);
    EXPECT_EQ(Log().size(), 2u);
    collider->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Sorted(Lines(Log().begin() + 2, Log().end())),
              (Lines{"Crate enter Floor", "Floor enter Crate"}));
}

TEST_F(RestingCrate, TakingABodyOutOfTheSimulationEndsItsContactsUntilItIsBack) {
    auto* rb = crate->GetComponent<eng::Rigidbody2D>();
    rb->SetSimulated(false);
    EXPECT_EQ(Sorted(Log()), (Lines{"Crate exit Floor", "Floor exit Crate"}));
    // A body out of the simulation is hidden from queries as well: this ray runs straight down
    // through the crate.
    EXPECT_FALSE(eng::Physics2D::Raycast({0, 3}, {0, -1}, 10).transform == &crate->transform());
    float y = crate->transform().position().y;
    Steps(10);
    EXPECT_EQ(crate->transform().position().y, y) << "gravity does not move it";
    EXPECT_EQ(Log().size(), 2u);
    rb->SetSimulated(true);
    Steps(1);
    EXPECT_EQ(Sorted(Lines(Log().begin() + 2, Log().end())),
              (Lines{"Crate enter Floor", "Floor enter Crate"}));
}

TEST_F(RestingCrate, SleepingBodiesWakeWhenWhatTheyRestOnMovesOrGoes) {
    // Kept far away at first so that it does not touch the crate until it is moved.
    eng::GameObject* ram = Box("Ram", {20, 0}, {1, 1});
    // Box2D puts a body to sleep after half a second of rest; 50 steps are a full second.
    Steps(50);
    auto* rb = crate->GetComponent<eng::Rigidbody2D>();
    ASSERT_FALSE(rb->IsAwake()) << "the crate has gone to sleep";
    float y = crate->transform().position().y;
    // Moving the floor has to wake the crate, or it would hang in the air where it fell asleep.
    floor->transform().SetPosition({0, -1, 0});
    Steps(30);
    EXPECT_NEAR(crate->transform().position().y, y - 1, 0.02f);

    // A static box put by code where the sleeping crate is pushes it out.
    Steps(50);
    ASSERT_FALSE(rb->IsAwake());
    // The ram's right side lands at -0.3 and the crate's left side is at -0.5. The overlap is 0.2,
    // so being pushed clear moves the crate by about that much, and 0.15 leaves room for the
    // solver's tolerance.
    ram->transform().SetPosition({-0.8f, y - 1, 0});
    Steps(10);
    EXPECT_GT(crate->transform().position().x, 0.15f);

    Steps(50);
    floor->GetComponent<eng::BoxCollider2D>()->SetEnabled(false);
    Steps(10);
    // Ten steps of free fall at 10 units per second squared cover 0.004 * (1 + ... + 10) = 0.22,
    // so passing 1.2 below y leaves hardly any room for waking late.
    EXPECT_LT(crate->transform().position().y, y - 1.2f);
}

TEST_F(RestingCrate, KinematicSwitchEndsAContactOnlyWhenItCannotFormAgain) {
    // On a dynamic body the contact forms again in the next step: nothing is told.
    eng::GameObject* top = Crate("Top", {0, 2}, {1, 1});
    Watch(top);
    Steps(40);
    ASSERT_EQ(Sorted(Log()), (Lines{"Crate enter Top", "Top enter Crate"}));
    Log().clear();
    top->GetComponent<eng::Rigidbody2D>()->SetIsKinematic(true);
    Steps(5);
    EXPECT_TRUE(Log().empty());
    world->Destroy(top);
    Steps(1);
    // Top is gone and hears nothing. Crate's line proves that the quiet switch had not dropped the
    // contact unannounced.
    EXPECT_EQ(Log(), (Lines{"Crate exit Top"})) << "the contact was still known";
    Log().clear();

    // A kinematic body does not touch a static one: the contact ends.
    crate->GetComponent<eng::Rigidbody2D>()->bodyType = eng::RigidbodyType2D::Kinematic;
    Steps(1);
    EXPECT_EQ(Sorted(Log()), (Lines{"Crate exit Floor", "Floor exit Crate"}));
}

TEST_F(PhysicsTest, TriggersReportEntryAndExitWithoutStoppingTheBody) {
    Watch(Box("Gate", {0, 0}, {1, 1}, true));
    eng::GameObject* ball = Ball("Ball", {-2, 0}, 0.1f, {4, 0});
    Watch(ball);
    // 60 steps are 1.2 s, which takes the ball 4.8 units, from -2 to 2.8 and right through the
    // gate.
    Steps(60);
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Sorted(Lines(Log().begin(), Log().begin() + 2)),
              (Lines{"Ball trigger-enter Gate", "Gate trigger-enter Ball"}));
    EXPECT_EQ(Sorted(Lines(Log().begin() + 2, Log().end())),
              (Lines{"Ball trigger-exit Gate", "Gate trigger-exit Ball"}));
    // An unchanged speed shows that the trigger gave the body no push.
    EXPECT_VEC_NEAR(ball->GetComponent<eng::Rigidbody2D>()->velocity(), 4, 0, 1e-5f);
    EXPECT_GT(ball->transform().position().x, 2);
}

TEST_F(PhysicsTest, ACoinSwitchedOffByItsFirstCollectorReachesNoOtherMarble) {
    eng::GameObject* coin = Circle("Coin", {0, 0}, 0.3f, true);
    coin->tag = "Coin";
    Watch(coin);
    int collected = 0;
    auto collect = [&](Witness&, eng::Collider2D& other) {
        if (!other.CompareTag("Coin")) return;
        ++collected;
        // Switching the coin off inside the handler ends its contacts at once, so the second
        // marble's entry, due in the same step, must be dropped.
        other.SetEnabled(false);
    };
    // Both marbles reach the coin in the same step.
    Watch(Ball("Upper", {-1, 0.1f}, 0.05f, {5, 0}))->onEnter = collect;
    Watch(Ball("Lower", {-1, -0.1f}, 0.05f, {5, 0}))->onEnter = collect;
    Steps(40);
    EXPECT_EQ(collected, 1);
    ASSERT_EQ(Log().size(), 4u);
    // Either marble may be first, and either side may write the first line. The collector's name
    // is the last word if the coin wrote it ("Coin trigger-enter Upper") and the first word
    // otherwise.
    std::string first = Log()[0].starts_with("Coin") ? Log()[0].substr(Log()[0].rfind(' ') + 1)
                                                     : Log()[0].substr(0, Log()[0].find(' '));
    std::string second = first == "Upper" ? "Lower" : "Upper";
    EXPECT_EQ(Sorted(Log()), Sorted({"Coin trigger-enter " + first, first + " trigger-enter Coin",
                                     "Coin trigger-exit " + first, first + " trigger-exit Coin"}));
    // The later marble must appear nowhere, not even in an exit for an entry it never heard of.
    for (const std::string& line : Log())
        EXPECT_EQ(line.find(second), std::string::npos) << line;
}

TEST_F(PhysicsTest, NoEventReachesAnObjectRemovedBeforeItsContactEnds) {
    // Both objects of a touching pair removed in one frame: nobody is told.
    physics.SetGravity({0, -10});
    eng::GameObject* floor = Box("Floor", {0, 0}, {10, 1});
    eng::GameObject* crate = Crate("Crate", {0, 1}, {1, 1});
    Watch(floor);
    Watch(crate);
    Steps(40);
    Log().clear();
    world->Destroy(crate);
    world->Destroy(floor);
    Steps(3);
    EXPECT_TRUE(Log().empty());
    // The floor's static body has to go as well, not just the crate's.
    EXPECT_EQ(physics.bodyCount(), 0);
}

}  // namespace
}  // namespace phystest
