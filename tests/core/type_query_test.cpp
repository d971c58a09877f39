// Queries by type find components of the type and of its subclasses, also of types that first enter the
// world after a query was asked, and hand out correctly adjusted pointers.
#include <gtest/gtest.h>

#include <algorithm>

#include "world_fixture.h"

namespace coretest {
namespace {

class Shape : public eng::Component {};
class Round : public Shape {};
class Square : public Shape {};
// A second base ahead of the component puts the component part at an offset within the object.
struct Payload {
    double weight = 2;
    virtual ~Payload() = default;
};
class Loaded : public Payload, public Square {};

TEST_F(WorldTest, TypeQueriesFollowTypesThatEnterLater) {
    world->CreateObject("round")->AddComponent<Round>();
    EXPECT_EQ(world->CountObjectsOfType<Shape>(), 1);
    EXPECT_EQ(world->FindObjectOfType<Square>(), nullptr);

    // Two types new to the world after both queries were asked.
    auto* square = world->CreateObject("square")->AddComponent<Square>();
    auto* loaded = world->CreateObject("loaded")->AddComponent<Loaded>();
    EXPECT_EQ(world->CountObjectsOfType<Shape>(), 3);
    std::vector<Square*> squares = world->FindObjectsOfType<Square>();
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_NE(std::find(squares.begin(), squares.end(), square), squares.end());
    EXPECT_NE(std::find(squares.begin(), squares.end(), loaded), squares.end())
        << "the subclass's pointer is adjusted to its Square part";
    Loaded* found = world->FindObjectOfType<Loaded>();
    ASSERT_EQ(found, loaded);
    EXPECT_EQ(found->weight, 2);
}

TEST_F(WorldTest, TypeQueriesSeeABucketThatEmptiedAndFilledAgain) {
    eng::GameObject* first = world->CreateObject("first");
    first->AddComponent<Round>();
    world->DestroyImmediate(first);
    // Asked while the type's bucket is empty: nothing yet to tell what the bucket holds.
    EXPECT_EQ(world->CountObjectsOfType<Shape>(), 0);
    world->CreateObject("second")->AddComponent<Round>();
    EXPECT_EQ(world->CountObjectsOfType<Shape>(), 1);
    EXPECT_EQ(world->CountObjectsOfType<Square>(), 0);
}

}  // namespace
}  // namespace coretest
