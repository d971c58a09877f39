// The physics components as content: their names, their fields in files, and copies of templates.
#include "platform/core/content.h"
#include "physics_fixture.h"
#include "platform/physics/register.h"

namespace phystest {
namespace {

// Adds to the physics fixture a component registry and a content loader that reads the test
// content directory. The tests take templates through the loader, compare their fields with the
// file's values, save them back, feed it faulty entries, and instantiate copies into the simulated
// world. Templates stay outside the simulation; only copies made by the world get bodies.
class PhysicsContentTest : public PhysicsTest {
  protected:
    PhysicsContentTest() {
        // The registry is filled before the loader receives it, so the component names are known
        // when templates are read.
        eng::RegisterPhysicsComponents(registry);
        content = std::make_unique<eng::Content>(registry, PHYSICS_TEST_CONTENT_DIR);
    }
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
};

TEST_F(PhysicsContentTest, TemplateFieldsAreReadByName) {
    for (const char* name : {"Rigidbody2D", "BoxCollider2D", "CircleCollider2D"})
        EXPECT_NE(registry.Find(name), nullptr) << name;

    eng::GameObject& marble = content->Template("Prefabs/Marble");
    auto* rb = marble.GetComponent<eng::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType, eng::RigidbodyType2D::Dynamic);
    EXPECT_EQ(rb->gravityScale, 0);
    EXPECT_EQ(rb->mass, 0.5f);
    EXPECT_EQ(rb->collisionDetection, eng::CollisionDetectionMode2D::Continuous);
    auto* circle = marble.GetComponent<eng::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->radius, 0.15f);
    EXPECT_EQ(circle->sharedMaterial, (eng::PhysicsMaterial2D{0, 1}));
    auto* box = marble.GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, (eng::Vec2{0.2f, 0.6f}));
    EXPECT_EQ(box->offset, (eng::Vec2{0, 0.5f}));

    // Written back with only what differs from the defaults, enumerations by name.
    eng::Json saved = content->SaveObject(marble);
    // The saved components are looked up by position, so this relies on the rigid body coming
    // first in the template.
    const eng::Json& savedBody = saved["components"][0];
    EXPECT_EQ(savedBody["collisionDetection"], "Continuous");
    // Dynamic was read above yet is left out here, because it equals the default.
    EXPECT_FALSE(savedBody.contains("bodyType"));
    EXPECT_FALSE(savedBody.contains("drag"));
}

TEST_F(PhysicsContentTest, BadValuesNameTheirPlace) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // An unknown name, a number outside the enumeration, and an unknown field inside a nested
    // value: each has its own message.
    const Case cases[] = {
        {R"({"type": "Rigidbody2D", "bodyType": "Floating"})", "unknown value 'Floating'"},
        {R"({"type": "Rigidbody2D", "bodyType": 3})", "out of range"},
        {R"({"type": "CircleCollider2D", "sharedMaterial": {"bouncy": 1}})", "unknown field 'bouncy'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        eng::Json entry = {{"name", "Bad"},
                           {"components", eng::Json::array({eng::Json::parse(c.component)})}};
        try {
            content->ParseTemplate(entry, "bad.json");
            // Reached only if the faulty entry was parsed without an error; the failure is
            // recorded and the other cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(PhysicsContentTest, EachCopyOfATemplateHasItsOwnBody) {
    eng::GameObject& marble = content->Template("Prefabs/Marble");
    eng::GameObject* first = world->Instantiate(marble, eng::Vec3{0, 0, 0}, eng::Quat{});
    eng::GameObject* second = world->Instantiate(marble, eng::Vec3{3, 0, 0}, eng::Quat{});
    first->GetComponent<eng::Rigidbody2D>()->AddForce({1, 0}, eng::ForceMode2D::Impulse);
    Steps(5);
    EXPECT_EQ(physics.bodyCount(), 2) << "the template itself never enters the simulation";
    EXPECT_EQ(first->layer, 8);
    // An impulse of 1 on a mass of 0.5 gives a speed of 2. The other copy and the template share
    // none of it.
    EXPECT_VEC_NEAR(first->GetComponent<eng::Rigidbody2D>()->velocity(), 2, 0, 1e-5f);
    EXPECT_VEC_NEAR(second->GetComponent<eng::Rigidbody2D>()->velocity(), 0, 0, 0);
    EXPECT_FALSE(marble.GetComponent<eng::Rigidbody2D>()->isActiveAndEnabled());
    // The trigger on the copy sits at its offset and is found by the default query layers.
    EXPECT_EQ(eng::Physics2D::OverlapPoint({3, 0.7f}), second->GetComponent<eng::BoxCollider2D>());
}

}  // namespace
}  // namespace phystest
