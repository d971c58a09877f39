// A headless world with the physics room, and a component that writes down every event it hears.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics2d.h"

namespace phystest {

// Builds small zero-gravity physics worlds for tests and records what their bodies report. The
// fixture's factories put colliders and bodies into the world, and a component added through Watch
// appends one line per callback to a list shared by the whole process. A test then steps the world
// in fixed slices and compares that list, or the stored contact details, with what it expects.
// Because the list is static it outlives a test, so the fixture's constructor empties it.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> lines;
    return lines;
}

// What a Collision2D said, kept past the callback.
struct Seen {
    // These pointers own nothing: they are good only while the objects of the collision still
    // exist, whereas the contacts are a copy.
    eng::Collider2D* collider = nullptr;
    eng::Collider2D* otherCollider = nullptr;
    eng::Rigidbody2D* rigidbody = nullptr;
    eng::GameObject* gameObject = nullptr;
    std::vector<eng::ContactPoint2D> contacts;
    eng::Vec2 relativeVelocity;
};

class Witness : public eng::Component {
  public:
    std::vector<Seen> enters;
    // Runs last in both enter callbacks, after the line is logged, so anything it does to the
    // world shows up later in the log than the event that caused it.
    std::function<void(Witness&, eng::Collider2D& other)> onEnter;

    void OnCollisionEnter2D(const eng::Collision2D& c) override {
        Write("enter", c.gameObject->name);
        enters.push_back(
            {c.collider, c.otherCollider, c.rigidbody, c.gameObject, c.contacts, c.relativeVelocity});
        if (onEnter) onEnter(*this, *c.collider);
    }
    void OnCollisionExit2D(const eng::Collision2D& c) override {
        EXPECT_TRUE(c.contacts.empty());
        Write("exit", c.gameObject->name);
    }
    void OnTriggerEnter2D(eng::Collider2D& other) override {
        Write("trigger-enter", other.gameObject()->name);
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit2D(eng::Collider2D& other) override { Write("trigger-exit", other.gameObject()->name); }

  private:
    // The listener's own name comes first: a witness on Ball that meets Wall writes "Ball enter
    // Wall".
    void Write(const char* what, const std::string& other) {
        Log().push_back(gameObject()->name + " " + what + " " + other);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() : world(std::make_unique<eng::World>()) {
        world->AddSystem(&physics);
        physics.SetGravity({0, 0});
        Log().clear();
    }
    // The world goes first, while the physics system that was added to it by raw pointer is still
    // alive.
    ~PhysicsTest() override { world.reset(); }

    void Steps(int n) {
        // Each step is 0.02 s, so 50 steps make one second of world time.
        for (int i = 0; i < n; ++i)
            world->Step(0.02f);
    }
    // Steps until `done` holds; false if it never did within `limit` steps.
    bool StepUntil(const std::function<bool()>& done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world->Step(0.02f);
        }
        // One more look after the last step, so a condition that this step made true still counts.
        return done();
    }

    // No rigidbody is added, and size is the full width and height: {2, 2} at the origin reaches
    // from -1 to 1.
    eng::GameObject* Box(const std::string& name, eng::Vec2 at, eng::Vec2 size, bool trigger = false) {
        eng::GameObject* o = world->CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<eng::BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    eng::GameObject* Circle(const std::string& name, eng::Vec2 at, float radius, bool trigger = false) {
        eng::GameObject* o = world->CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<eng::CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return o;
    }
    // A dynamic body; the collider comes after the rigidbody, as templates usually list them.
    eng::GameObject* Ball(const std::string& name, eng::Vec2 at, float radius, eng::Vec2 velocity,
                          float bounciness = 0) {
        eng::GameObject* o = world->CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* rb = o->AddComponent<eng::Rigidbody2D>();
        rb->SetVelocity(velocity);
        auto* c = o->AddComponent<eng::CircleCollider2D>();
        c->radius = radius;
        c->sharedMaterial = {0, bounciness};
        return o;
    }
    eng::GameObject* Crate(const std::string& name, eng::Vec2 at, eng::Vec2 size) {
        eng::GameObject* o = world->CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<eng::Rigidbody2D>();
        o->AddComponent<eng::BoxCollider2D>()->size = size;
        return o;
    }
    static Witness* Watch(eng::GameObject* o) { return o->AddComponent<Witness>(); }
    // Takes a copy, so sorting leaves the caller's log in the order it was heard.
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    eng::Physics2D physics;
    std::unique_ptr<eng::World> world;
};

// Stores the vector once, so an expression with side effects such as a call runs a single time.
// The do-while makes the two checks one statement, usable after an if without braces.
#define EXPECT_VEC_NEAR(actual, ex, ey, tol)       \
    do {                                           \
        eng::Vec2 v_ = (actual);                   \
        EXPECT_NEAR(v_.x, (ex), (tol)) << #actual; \
        EXPECT_NEAR(v_.y, (ey), (tol)) << #actual; \
    } while (false)

}  // namespace phystest
