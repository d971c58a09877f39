// activeInHierarchy is kept between reads; whatever happens up an object's chain of parents, it must
// say what walking the chain says.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "world_fixture.h"

namespace coretest {
namespace {

// The answer the cache is measured against: an object is active when it and every ancestor are
// switched on, read afresh from activeSelf on each call.
bool WalkedActive(const eng::GameObject& o) {
    for (const eng::Transform* t = &o.transform(); t != nullptr; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}

class ActiveCacheTest : public WorldTest {
  protected:
    // Reads every object, so each read after the next change starts from a filled cache.
    void ExpectAllAgree(const std::string& after) {
        for (eng::GameObject* o : objects)
            ASSERT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name << " after " << after;
    }
    // Must hold live objects only: the check follows each pointer, so an object has to leave the
    // list before it is destroyed.
    std::vector<eng::GameObject*> objects;
};

TEST_F(ActiveCacheTest, AgreesWithTheWalkAfterAncestorsToggleAndObjectsMove) {
    // A chain root > a > b > c, with d beside a: the deepest object hears of changes three levels up.
    eng::GameObject* root = world->CreateObject("root");
    eng::GameObject* a = world->CreateObject("a", &root->transform());
    eng::GameObject* b = world->CreateObject("b", &a->transform());
    eng::GameObject* c = world->CreateObject("c", &b->transform());
    eng::GameObject* d = world->CreateObject("d", &root->transform());
    objects = {root, a, b, c, d};
    // Fills the caches before the first step, so that the first toggle already has a kept value to
    // make stale.
    ExpectAllAgree("building");

    struct Step {
        const char* what;
        std::function<void()> run;
        bool cActive;
    };
    // The steps build on each other and cannot be reordered. The object a goes off in the third
    // and stays off until the eighth, so c turns active when b moves under d, inactive with d,
    // active again at the root and inactive once b is back under a.
    const std::vector<Step> steps = {
        {"root off", [&] { root->SetActive(false); }, false},
        {"root on", [&] { root->SetActive(true); }, true},
        {"a off", [&] { a->SetActive(false); }, false},
        {"b moved under d, away from the inactive a", [&] { b->transform().SetParent(&d->transform()); },
         true},
        {"d off", [&] { d->SetActive(false); }, false},
        {"b to the root", [&] { b->transform().SetParent(nullptr); }, true},
        {"b back under a, still off", [&] { b->transform().SetParent(&a->transform()); }, false},
        {"a on", [&] { a->SetActive(true); }, true},
        {"c itself off", [&] { c->SetActive(false); }, false},
        {"c on again", [&] { c->SetActive(true); }, true},
    };
    for (const Step& step : steps) {
        step.run();
        ExpectAllAgree(step.what);
        // A value worked out by hand, so that the test does not rest on the walk alone.
        EXPECT_EQ(c->activeInHierarchy(), step.cActive) << step.what;
    }
}

TEST_F(ActiveCacheTest, AgreesWithTheWalkThroughRandomChangesPlacementsAndRemovals) {
    // A fixed seed, so that a failing round comes back on the next run.
    std::mt19937 random(25);
    auto pick = [&]() {
        return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
    };
    for (int i = 0; i < 8; ++i)
        objects.push_back(world->CreateObject("o" + std::to_string(i)));
    for (int round = 0; round < 3000; ++round) {
        // Of ten equally likely kinds, 0 to 3 toggle, 4 to 7 move (7 to the root), 8 places a new
        // object and 9 removes one.
        int kind = std::uniform_int_distribution<int>(0, 9)(random);
        std::string what;
        if (kind < 4) {
            eng::GameObject* o = pick();
            o->SetActive(!o->activeSelf());
            what = "toggling " + o->name;
        } else if (kind < 8) {
            eng::GameObject* o = pick();
            eng::GameObject* parent = kind == 7 ? nullptr : pick();
            // A parent below the object itself would close a loop in the chain, and the walk up it
            // would never end, so the round is skipped.
            if (parent != nullptr && parent->transform().IsChildOf(&o->transform())) continue;
            o->transform().SetParent(parent ? &parent->transform() : nullptr, kind % 2 == 0);
            what = "moving " + o->name;
        } else if (kind == 8 || objects.size() < 4) {
            // Also taken instead of a removal when fewer than four objects are left, so the list
            // never drops below three and pick has something to choose from.
            eng::GameObject* parent = pick();
            objects.push_back(world->CreateObject("n" + std::to_string(round), &parent->transform()));
            what = "placing under " + parent->name;
        } else {
            // Removes a leaf, so that no kept pointer outlives its object.
            eng::GameObject* o = pick();
            if (o->transform().childCount() != 0) continue;
            what = "removing " + o->name;
            std::erase(objects, o);
            world->DestroyImmediate(o);
        }
        ExpectAllAgree(what);
    }
}

}  // namespace
}  // namespace coretest
