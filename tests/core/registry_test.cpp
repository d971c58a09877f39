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
    // InheritFields joins the base's two entries to the one given here, which is how the count of
    // 3 checked below comes about.
    static constexpr auto fields = eng::InheritFields<Base>(eng::Field{"speed", &Derived::speed});
};

static_assert(std::tuple_size_v<decltype(Derived::fields)> == 3);
// Two different members share a name here, so the check is on names, not on members.
static_assert(!eng::detail::NamesAreUnique(std::tuple{eng::Field{"hits", &Base::hits},
                                                      eng::Field{"hits", &Derived::speed}}),
              "a name listed twice is caught");

// Writes any object reference as null, which is enough here because the saved type has no
// reference fields.
struct NoRefs : eng::SaveContext {
    eng::Json ReferenceTo(const eng::GameObject*) override { return nullptr; }
};

TEST_F(WorldTest, ASubclassTableReadsAndWritesItsBasesFields) {
    // The parser finds the component by the name in the JSON, so the type must be registered
    // first.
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
    // colour still has its initial value and is left out of the saved JSON; hits and speed differ
    // from theirs (3 and 1) and are written.
    EXPECT_EQ(d->typeInfo().save(*d, saver, true), (eng::Json{{"hits", 7}, {"speed", 2.5}}));
    // An unknown key is an error rather than being skipped, so a misspelt field name cannot pass
    // unnoticed.
    EXPECT_THROW(content->ParseTemplate(
                     eng::Json::parse(R"({"components": [{"type": "Derived", "hitz": 1}]})"), "derived.json"),
                 eng::ContentError);
}

class Early : public eng::Component {
  public:
    static constexpr int executionOrder = -50;
    void Update() override {}
};

// Extends a table that is itself extended, so its entries come from three levels: two, one and
// three, six in all.
class Animated : public Derived {
  public:
    eng::Vec2 offset{};
    eng::Vec3 spin{};
    eng::Color tint{};
    static constexpr auto fields =
        eng::InheritFields<Derived>(eng::Field{"offset", &Animated::offset},
                                    eng::Field{"spin", &Animated::spin}, eng::Field{"tint", &Animated::tint});
};

// What an animation writes without JSON: numbers into a float, Vec2, Vec3 or Color field of the right
// size, an inherited one too; anything else is left for the JSON reader.
TEST(TypeInfoNumbers, GoStraightIntoFloatFieldsOfTheirSizeOnly) {
    const eng::TypeInfo& type = eng::TypeOf<Animated>();
    Animated a;
    const float v[4] = {0.5f, -2, 3, 0.25f};
    struct Case {
        const char* field;
        int count;
        bool written;
    };
    // The count must equal the field's size and the field must hold floats: hits is an int, so a
    // count of 1 is still refused. A missing name gives index -1 and is refused as well.
    for (const Case& c : {Case{"speed", 1, true}, Case{"offset", 2, true}, Case{"spin", 3, true},
                          Case{"tint", 4, true}, Case{"speed", 2, false}, Case{"tint", 3, false},
                          Case{"hits", 1, false}, Case{"colour", 1, false}, Case{"missing", 1, false}}) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.count));
        EXPECT_EQ(type.writeFloats(a, type.fieldIndex(c.field), v, c.count), c.written);
    }
    EXPECT_EQ(a.speed, 0.5f);
    EXPECT_EQ(a.offset, (eng::Vec2{0.5f, -2}));
    EXPECT_EQ(a.spin, (eng::Vec3{0.5f, -2, 3}));
    EXPECT_EQ(a.tint, (eng::Color{0.5f, -2, 3, 0.25f}));
    EXPECT_EQ(a.hits, 3);
}

// A stepped animation key: one field, found by its place, copied from a component holding the key's value;
// the other fields stay.
TEST(TypeInfoFields, CopyOneFieldByItsPlace) {
    const eng::TypeInfo& type = eng::TypeOf<Animated>();
    Animated from, to;
    // Each value differs from its initial one (3, red and 1), so a copied field and an untouched
    // one can be told apart.
    from.hits = 9;
    from.colour = "blue";
    from.speed = 4;
    EXPECT_EQ(type.fieldIndex("missing"), -1);
    ASSERT_TRUE(type.copyField(to, from, type.fieldIndex("colour")));
    ASSERT_TRUE(type.copyField(to, from, type.fieldIndex("hits")));
    EXPECT_FALSE(type.copyField(to, from, -1));
    EXPECT_EQ(to.colour, "blue");
    EXPECT_EQ(to.hits, 9);
    EXPECT_NE(to.speed, 4) << "only the fields asked for";
}

TEST(ComponentRegistry, RegistersUnderTheTypesOwnNameAndOrder) {
    eng::ComponentRegistry r;
    r.Add<Early>();
    ASSERT_NE(r.Find("Early"), nullptr);
    EXPECT_EQ(r.Find("Early")->executionOrder, -50) << "the type's own order";
    // Adding a type again is accepted while the order agrees with the type's own -50; a different
    // one throws.
    EXPECT_NO_THROW(r.Add<Early>({.executionOrder = -50}));
    EXPECT_THROW(r.Add<Early>({.executionOrder = 10}), std::logic_error) << "two homes that disagree";

    r.Add<Gauge>("Meter", {.executionOrder = 5});  // the explicit form still works
    EXPECT_EQ(r.Find("Meter")->executionOrder, 5);
    EXPECT_THROW(r.Add<Hopper>("Meter"), std::logic_error) << "one name, two types";
    // The same type may be registered under a second name, and the order 5 given for Meter does
    // not carry over.
    r.Add<Gauge>();
    EXPECT_EQ(r.Find("Gauge")->executionOrder, 0) << "unset is 0";
}

}  // namespace
}  // namespace coretest
