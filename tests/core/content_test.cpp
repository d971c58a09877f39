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
        std::string name = p.param.resource;
        return name.substr(name.find('/') + 1);
    });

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
    EXPECT_EQ(b->buddy.get(), back.transform().GetChild(0)->gameObject());
    EXPECT_EQ(back.transform().GetChild(0)->localPosition(), proto.transform().GetChild(0)->localPosition());
    EXPECT_EQ(content->SaveObject(back), saved);
}

TEST_F(WorldTest, EveryRegisteredTypeRoundTripsThroughItsFieldTable) {
    for (auto& [name, type] : registry.all()) {
        if (type->create == nullptr) continue;
        auto made = type->create();
        struct NoRefs : eng::SaveContext {
            eng::Json ReferenceTo(const eng::GameObject*) override { return nullptr; }
        } saver;
        eng::Json j = type->save(*made, saver, false);
        auto again = type->create();
        struct Loader : eng::LoadContext {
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
