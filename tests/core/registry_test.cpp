// Field tables that compose, and registration under the type's own name.
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace coretest {
namespace {

class Base : public eng::Component {
  public:
    int hits = 3;
    std::string colour = "red";
    static constexpr auto fields =
        std::tuple{eng::Field{"hits", &Base::hits}, eng::Field{"colour", &Base::colour}};
};

class Derived : public Base {
  public:
    float speed = 1;
    // This table hides Base::fields, so the base's two entries have to be joined in: 2 + 1 = 3, as
    // the assertion below confirms.
    static constexpr auto fields = eng::InheritFields<Base>(eng::Field{"speed", &Derived::speed});
};

static_assert(std::tuple_size_v<decltype(Derived::fields)> == 3);
// The two entries point at different members, so only the repeated name can make this fail.
static_assert(!eng::detail::NamesAreUnique(std::tuple{eng::Field{"hits", &Base::hits},
                                                      eng::Field{"hits", &Derived::speed}}),
              "a name listed twice is caught");

// Saving needs a context that can turn object references into JSON. The components saved here have
// no such fields, so null is enough.
struct NoRefs : eng::SaveContext {
    eng::Json ReferenceTo(const eng::GameObject*) override { return nullptr; }
};

TEST_F(WorldTest, ASubclassTableReadsAndWritesItsBasesFields) {
    registry.Add<Derived>();
    auto object = content->ParseTemplate(
        eng::Json::parse(R"({"components": [{"type": "Derived", "hits": 7, "speed": 2.5}]})"),
        "derived.json");
    auto* d = object->GetComponent<Derived>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hits, 7);
    EXPECT_EQ(d->colour, "red") << "the base's initialiser is the default";
    EXPECT_EQ(d->speed, 2.5f);
    NoRefs saver;
    // The colour is left out of the result because it still equals its default.
    EXPECT_EQ(d->typeInfo().save(*d, saver, true), (eng::Json{{"hits", 7}, {"speed", 2.5}}));
    // A misspelt field name is an error and is not skipped, so a typo in content cannot silently
    // leave a default in place.
    EXPECT_THROW(content->ParseTemplate(
                     eng::Json::parse(R"({"components": [{"type": "Derived", "hitz": 1}]})"), "derived.json"),
                 eng::ContentError);
}

class Early : public eng::Component {
  public:
    static constexpr int executionOrder = -50;
    void Update() override {}
};

TEST(ComponentRegistry, RegistersUnderTheTypesOwnNameAndOrder) {
    eng::ComponentRegistry r;
    r.Add<Early>();
    ASSERT_NE(r.Find("Early"), nullptr);
    EXPECT_EQ(r.Find("Early")->executionOrder, -50) << "the type's own order";
    // Registering a type again is accepted while the order agrees with its own; a different order
    // throws.
    EXPECT_NO_THROW(r.Add<Early>({.executionOrder = -50}));
    EXPECT_THROW(r.Add<Early>({.executionOrder = 10}), std::logic_error) << "two homes that disagree";

    r.Add<Gauge>("Meter", {.executionOrder = 5});  // the explicit form still works
    EXPECT_EQ(r.Find("Meter")->executionOrder, 5);
    EXPECT_THROW(r.Add<Hopper>("Meter"), std::logic_error) << "one name, two types";
    // Gauge is already registered as Meter, with order 5. A second name for the same type is
    // allowed and has its own order, while a second type under one name is refused above.
    r.Add<Gauge>();
    EXPECT_EQ(r.Find("Gauge")->executionOrder, 0) << "unset is 0";
}

}  // namespace
}  // namespace coretest
