/*
 * Checks how object templates are read from JSON and written back. Parameterised cases feed in bad
 * files and out-of-range numbers and expect a ContentError that names the file and the place
 * inside it; further tests cover broken JSON text and the limit on nesting. The round trips
 * compare a saved object with what loads from it, first for a whole tree, then for each registered
 * type that can be created.
 */
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace coretest {
namespace {

struct BadFile {
    const char* resource;
    const char* where;    // the place inside the file
    const char* message;  // part of the message
};

class BadContentTest : public WorldTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadContentTest, ErrorNamesTheFileAndThePlace) {
    const BadFile& bad = GetParam();
    try {
        content->Template(bad.resource);
        FAIL() << "loaded a bad file";
    } catch (const eng::ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find(std::string(bad.resource) + ".json"), std::string::npos) << what;
        // An exact match, unlike the two searches in the message; the place is empty when the
        // fault belongs to the file as a whole, as when it cannot be read.
        EXPECT_EQ(e.where(), bad.where) << what;
        EXPECT_NE(what.find(bad.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadContentTest,
    ::testing::Values(
        BadFile{"Bad/UnknownComponent", "/object/children/1/components/1", "unknown component 'NoSuchThing'"},
        BadFile{"Bad/UnknownField", "/object/components/0/colour", "unknown field 'colour'"},
        BadFile{"Bad/WrongType", "/object/components/0/number", "expected a number"},
        BadFile{"Bad/BadReference", "/object/components/0/buddy", "no object at path 'Missing/Child'"},
        BadFile{"Bad/NotJson", "", "not valid JSON at line 2"},
        BadFile{"Bad/UnknownTag", "/object/tag", "unknown tag 'Nope'"},
        BadFile{"Bad/MissingTemplate", "/object/components/0/spawn", "Prefabs/Ghost.json"},
        BadFile{"Bad/OldFormat", "/format", "unsupported format version 0"},
        BadFile{"Bad/DoesNotExist", "", "cannot be read"}),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores, so the folder and its slash
        // are cut: Bad/NotJson becomes NotJson.
        std::string name = p.param.resource;
        return name.substr(name.find('/') + 1);
    });

// Numbers never wrap: each integer and enumeration is checked against its range, with the place named.
struct NumberCase {
    const char* name;
    const char* entry;  // the template's object
    const char* where;  // empty when the entry is fine
};

class NumberRangeTest : public WorldTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberRangeTest, OutOfRangeNumbersAreRefusedWithThePlace) {
    const NumberCase& c = GetParam();
    eng::Json entry = eng::Json::parse(c.entry);
    // An empty place marks numbers at the very edge of their range, which must load.
    if (*c.where == 0) {
        EXPECT_NO_THROW(content->ParseTemplate(entry, "numbers.json"));
        return;
    }
    try {
        content->ParseTemplate(entry, "numbers.json");
        FAIL() << "accepted " << c.entry;
    } catch (const eng::ContentError& e) {
        // ParseTemplate is given the object alone, yet its places start at /object.
        EXPECT_EQ(e.where(), std::string("/object") + c.where) << e.what();
        EXPECT_NE(std::string(e.what()).find("numbers.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos) << e.what();
    }
}

#define GAUGE(fields) "{\"components\": [{\"type\": \"Gauge\", " fields "}]}"
// The numbers past 32 bits would look valid if cut short: 4294967299 is 2^32 + 3 and would become
// 3, and 4294967297 would become 1, which is within the modes. 1e39 fits a double but not a float,
// whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberRangeTest,
    ::testing::Values(
        NumberCase{"IntPastTwoToThe32", GAUGE("\"count\": 4294967299"), "/components/0/count"},
        NumberCase{"IntBelowTheMinimum", GAUGE("\"count\": -3000000000"), "/components/0/count"},
        NumberCase{"IntJustPastTheMaximum", GAUGE("\"count\": 2147483648"), "/components/0/count"},
        NumberCase{"IntAtTheEnds", GAUGE("\"count\": -2147483648, \"small\": 255"), ""},
        NumberCase{"ByteTooBig", GAUGE("\"small\": 256"), "/components/0/small"},
        NumberCase{"ByteNegative", GAUGE("\"small\": -1"), "/components/0/small"},
        NumberCase{"FloatPastItsRange", GAUGE("\"ratio\": 1e39"), "/components/0/ratio"},
        NumberCase{"EnumPastItsLastValue", GAUGE("\"mode\": 3"), "/components/0/mode"},
        NumberCase{"EnumWrappingToAValue", GAUGE("\"mode\": 4294967297"), "/components/0/mode"},
        NumberCase{"EnumNegative", GAUGE("\"mode\": -1"), "/components/0/mode"},
        NumberCase{"EnumLastValue", GAUGE("\"mode\": 2"), ""},
        NumberCase{"LayerWrapping", "{\"layer\": 4294967297}", "/layer"},
        NumberCase{"ScaleElementPastTheFloatRange", "{\"scale\": [1, 1e300]}", "/scale/1"},
        NumberCase{"RotationNumberPastTheFloatRange", "{\"rotation\": 1e39}", "/rotation"}),
    [](const auto& p) { return std::string(p.param.name); });
#undef GAUGE

// A number no double holds is a fault of the file at a line, like any other JSON fault.
TEST(ContentJson, TextThatIsNotJsonNamesTheFileAndTheLine) {
    // In each text the fault lies on the third line: a number too large for a double, above and
    // then below zero, then a list broken off.
    for (const char* text : {"{\n \"a\": 1,\n \"b\": 1e400\n}", "{\n \"a\": 1,\n \"b\": -1e999}",
                             "{\n \"a\": 1,\n \"b\": [1,}"}) {
        try {
            eng::Content::ParseJson(text, "Prefabs/Thing.json");
            FAIL() << "accepted " << text;
        } catch (const eng::ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Prefabs/Thing.json: /: not valid JSON at line 3: ", 0), 0u)
                << e.what();
        }
    }
    // 1e300 fits a double, so the parser takes it; the narrower range of a float is a matter for
    // reading the template.
    EXPECT_EQ(eng::Content::ParseJson("{\"b\": 1e300}", "x.json")["b"], 1e300);
}

// Object trees from data are bounded in depth: past the limit the file is refused, never read into a
// stack overflow.
TEST_F(WorldTest, NestingPastTheLimitIsAContentError) {
    // Wraps the innermost entry levels - 1 times, as that entry counts as a level itself:
    // nested(1, x) is x.
    auto nested = [](int levels, eng::Json innermost) {
        eng::Json entry = std::move(innermost);
        for (int i = 1; i < levels; ++i)
            entry = eng::Json{{"children", eng::Json::array({std::move(entry)})}};
        return entry;
    };
    const int limit = eng::Content::kMaxObjectDepth;
    EXPECT_NO_THROW(content->ParseTemplate(nested(limit, eng::Json::object()), "deep.json"));
    // One level too many, then a depth that could exhaust the stack under unbounded recursion.
    for (int levels : {limit + 1, 16000}) {
        try {
            content->ParseTemplate(nested(levels, eng::Json::object()), "deep.json");
            FAIL() << levels << " levels were read";
        } catch (const eng::ContentError& e) {
            std::string expected = "/object";
            // Reading stops at the first object past the limit however deep the file goes: with a
            // limit of 64 that is the 65th level, /object followed by /children/0 64 times.
            for (int i = 1; i < limit + 1; ++i)
                expected += "/children/0";
            EXPECT_EQ(e.where(), expected);
            EXPECT_NE(std::string(e.what()).find("deeper than 64 levels"), std::string::npos) << e.what();
        }
    }
    // A placed template's own levels count where it is placed (the brick template has two).
    EXPECT_NO_THROW(content->ParseTemplate(nested(limit - 1, {{"template", "Prefabs/Brick"}}), "deep.json"));
    // The brick's root takes the place of the entry that names it: placed at level 63 its child is
    // on 64 and passes, placed at 64 the child is on 65 and is refused.
    EXPECT_THROW(content->ParseTemplate(nested(limit, {{"template", "Prefabs/Brick"}}), "deep.json"),
                 eng::ContentError);
}

TEST_F(WorldTest, SavedTreesLoadBackEqual) {
    eng::GameObject& proto = Template("Prefabs/Brick");
    eng::Json saved = content->SaveObject(proto);
    EXPECT_FALSE(saved["components"][0].contains("logSteps")) << "defaults are not written";
    auto copy = content->ParseTemplate(saved, "saved");
    eng::GameObject& back = *copy;
    EXPECT_EQ(back.tag, "Brick");
    EXPECT_EQ(back.layer, 8);
    auto* a = proto.GetComponent<Recorder>();
    auto* b = back.GetComponent<Recorder>();
    EXPECT_EQ(b->number, a->number);
    EXPECT_EQ(b->label, a->label);
    // The reference must lead to the copy's own child, not to the child of the object it was saved
    // from.
    EXPECT_EQ(b->buddy.get(), back.transform().GetChild(0)->gameObject());
    EXPECT_EQ(back.transform().GetChild(0)->localPosition(), proto.transform().GetChild(0)->localPosition());
    // Saving the copy again catches differences in fields not compared above.
    EXPECT_EQ(content->SaveObject(back), saved);
}

TEST_F(WorldTest, EveryRegisteredTypeRoundTripsThroughItsFieldTable) {
    for (auto& [name, type] : registry.all()) {
        if (type->create == nullptr) continue;
        auto made = type->create();
        // References stay out of the comparison: the saver writes each as null and the loader
        // below finds no object for a path.
        struct NoRefs : eng::SaveContext {
            eng::Json ReferenceTo(const eng::GameObject*) override { return nullptr; }
        } saver;
        eng::Json j = type->save(*made, saver, false);
        auto again = type->create();
        struct Loader : eng::LoadContext {
            // Runs at once, since no tree is being built here that a deferred step would have to
            // wait for.
            void Defer(std::function<void()> f) override { f(); }
            eng::GameObject* FindByPath(const std::string&) override { return nullptr; }
            eng::GameObject* Template(const std::string&) override { return nullptr; }
        } loader;
        type->load(*again, j, loader);
        EXPECT_TRUE(type->equal(*made, *again)) << name;
    }
}

}  // namespace
}  // namespace coretest
