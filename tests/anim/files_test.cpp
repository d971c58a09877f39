// Clip and controller files: what a bad file reports, references from templates, the game's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "anim_fixture.h"
#include "platform/core/files.h"

namespace animtest {
namespace {

using eng::AnimationLibrary;
using eng::ContentError;

// One broken file and the error it must give. `where` is compared whole, while `message` need only
// occur in the error's text. `name` becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct BadFile {
    const char* name;
    const char* file;  // under the animation folder
    const char* text;
    const char* where;
    const char* message;
};

const BadFile kBadFiles[] = {
    {"NotJson", "Broken.clip.json", "{\"format\": 1,\n \"curves\": [\n", "", "not valid JSON at line 3"},
    {"WrongFormat", "Old.clip.json", R"({"format": 2})", "/format", "unsupported format"},
    {"UnknownKey", "Typo.clip.json", R"({"format": 1, "lenght": 1})", "/lenght", "unknown key 'lenght'"},
    {"UnknownProperty", "Prop.clip.json",
     R"({"format": 1, "curves": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]})",
     "/curves/0/property", "unknown property 'colour'"},
    {"PropertyAndField", "Both.clip.json",
     R"({"format": 1, "curves": [{"property": "scale", "field": "x", "keys": []}]})", "/curves/0",
     "either a \"property\""},
    {"NoKeys", "Empty.clip.json", R"({"format": 1, "curves": [{"property": "scale", "keys": []}]})",
     "/curves/0/keys", "at least one key"},
    {"KeysGoBack", "Back.clip.json",
     R"({"format": 1, "curves": [{"property": "scale", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}]})",
     "/curves/0/keys/1/time", "must not decrease"},
    {"MixedAxes", "Axes.clip.json",
     R"({"format": 1, "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [0, 0, 1]}]}]})",
     "/curves/0/keys/1/value", "same number of values"},
    {"BadRotation", "Rot.clip.json",
     R"({"format": 1, "curves": [{"property": "rotation", "keys": [{"time": 0, "value": [0, 90]}]}]})",
     "/curves/0/keys/0/value", "Euler degrees"},
    {"ActiveNotBool", "Active.clip.json",
     R"({"format": 1, "curves": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})",
     "/curves/0/keys/0/value", "expected true or false"},
    {"KeyPastLength", "Long.clip.json",
     R"({"format": 1, "length": 0.5, "curves": [{"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.8, "value": 2}]}]})",
     "/curves/0/keys/1/time", "past the clip's length"},
    {"EventPastLength", "LateEvent.clip.json",
     R"({"format": 1, "length": 0.5, "events": [{"time": 0.6, "operation": "Close"}]})", "/events/0/time",
     "past the clip's length"},
    {"EventWithoutOperation", "NoOp.clip.json", R"({"format": 1, "events": [{"time": 0.1}]})", "/events/0",
     "missing 'operation'"},
    {"NoStates", "NoStates.controller.json", R"({"format": 1, "states": []})", "/states",
     "at least one state"},
    {"MissingClip", "MissingClip.controller.json",
     R"({"format": 1, "states": [{"name": "A", "clip": "Nope"}]})", "/states/0/clip", "no clip 'Nope'"},
    {"BadClipOfState", "BadClipOfState.controller.json",
     R"({"format": 1, "states": [{"name": "A", "clip": "Good"}, {"name": "B", "clip": "Typo"}]})",
     "/states/1/clip", "no clip 'Typo'"},
    {"DuplicateState", "Twice.controller.json", R"({"format": 1, "states": [{"name": "A"}, {"name": "A"}]})",
     "/states/1/name", "defined twice"},
    {"UnknownDefault", "Default.controller.json",
     R"({"format": 1, "defaultState": "B", "states": [{"name": "A"}]})", "/defaultState", "no state 'B'"},
    {"UnknownTarget", "Target.controller.json",
     R"({"format": 1, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
     "/transitions/0/to", "no state 'C'"},
    {"UndeclaredTrigger", "Undeclared.controller.json",
     R"({"format": 1, "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"trigger": "hasWon"}]}]})",
     "/transitions/0/conditions/0/trigger", "no parameter 'hasWon'"},
    {"BoolUsedAsTrigger", "Kind.controller.json",
     R"({"format": 1, "parameters": [{"name": "isPlay", "type": "bool"}], "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "*", "to": "B", "conditions": [{"trigger": "isPlay"}]}]})",
     "/transitions/0/conditions/0/trigger", "is a bool, not a trigger"},
    {"TransitionWithoutCondition", "Always.controller.json",
     R"({"format": 1, "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
     "/transitions/0", "needs conditions or an exit time"},
    {"UnknownParameterType", "Float.controller.json",
     R"({"format": 1, "parameters": [{"name": "speed", "type": "float"}], "states": [{"name": "A"}]})",
     "/parameters/0/type", "expected \"trigger\" or \"bool\""},
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {
  protected:
    void SetUp() override {
        // The process id and the case name keep tests that run at the same time out of each
        // other's folders, which matters because LoadAll reads the whole folder and TearDown
        // deletes it.
        dir = std::filesystem::temp_directory_path() /
              ("pentashot-anim-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(dir);
        // The one valid clip, which BadClipOfState refers to. A failed write here or below is
        // fatal in SetUp, so the test body is skipped instead of reporting a misleading error.
        ASSERT_TRUE(eng::Files::WriteText(dir / "Good.clip.json", R"({"format": 1, "length": 1})"));
        ASSERT_TRUE(eng::Files::WriteText(dir / GetParam().file, GetParam().text));
        library.SetDirectory(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    // Each case reads through its own library, so the broken folder is never set on the Shared()
    // one that AnimTest uses.
    AnimationLibrary library;
};

// Loads the one bad file by name and checks the three parts of the error: file, place and message.
TEST_P(BadFileTest, ErrorNamesTheFileAndThePlace) {
    const BadFile& c = GetParam();
    std::string file = c.file;
    bool isClip = file.ends_with(".clip.json");
    // The library takes names without the suffix: "Old.clip.json" is asked for as "Old". Cutting
    // at the first dot works only while the names in the table hold no other dot.
    std::string name = file.substr(0, file.find('.'));
    try {
        if (isClip)
            library.Clip(name);
        else
            library.Controller(name);
        // FAIL records the failure and returns, so the folder check after the try block is not
        // reached when nothing was thrown.
        FAIL() << "no error for " << c.file;
    } catch (const ContentError& e) {
        // The temp folder's path may hold redundant parts such as a doubled slash, so the expected
        // path is normalized before the two are compared as text.
        EXPECT_EQ(e.file(), (dir / c.file).lexically_normal().string());
        EXPECT_EQ(e.where(), c.where);
        // Only a fragment is looked for, which leaves the rest of the wording free to change; the
        // full text is printed on a mismatch.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The content check over the whole folder stops at the same file.
    EXPECT_THROW(library.LoadAll(), ContentError);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& p) { return p.param.name; });

// Field curves are checked against the registered types: the names and the values' forms.
TEST_F(AnimTest, ValidationChecksComponentFieldsAndValues) {
    // `curve` is a single curve object; the loop wraps it into a whole clip, which is why each
    // place starts with /curves/0.
    struct Case {
        const char* curve;
        const char* where;
        const char* message;
    };
    // The last value, 4294967299, is 2^32 + 3: cut to 32 bits it would pass as a harmless 3, so
    // the range has to be checked before narrowing. The 1.5 likewise must be refused and not
    // rounded.
    const Case cases[] = {
        {R"({"component": "Tnit", "field": "color", "keys": [{"time": 0, "value": 1}]})",
         "/curves/0/component", "unknown component type 'Tnit'"},
        {R"({"component": "Tint", "field": "colour", "keys": [{"time": 0, "value": 1}]})", "/curves/0/field",
         "has no field 'colour'"},
        {R"({"component": "Tint", "field": "color", "keys": [{"time": 0, "value": "#fff"}, {"time": 1, "value": "red"}]})",
         "/curves/0/keys/0/value", "value for field 'color'"},
        {R"({"component": "Tint", "field": "count", "keys": [{"time": 0, "value": 1.5}]})",
         "/curves/0/keys/0/value", "expected an integer"},
        {R"({"component": "Tint", "field": "count", "keys": [{"time": 0, "value": 4294967299}]})",
         "/curves/0/keys/0/value", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        std::string text = std::string(R"({"format": 1, "curves": [)") + c.curve + "]}";
        // Parsing is outside the try block on purpose: these clips are well formed and must parse,
        // since Parse is given no registry to check component names against. Only ValidateClip may
        // raise the expected error; one thrown here escapes and fails the test.
        auto clip = eng::AnimationClip::Parse(eng::Json::parse(text), "Check", "check.clip.json");
        try {
            eng::ValidateClip(*clip, registry);
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "check.clip.json");
            EXPECT_EQ(e.where(), c.where);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The other direction: a sound clip must pass the same check, or a validator that refused
    // everything would satisfy the cases above.
    EXPECT_NO_THROW(eng::ValidateClip(*AnimationLibrary::Shared().Clip("Test/Fade"), registry));
}

// These limits are enforced by Parse itself, so no registry or world is needed. 4294967297 is 2^32
// + 1 and would become the supported format 1 if cut to 32 bits; 1e300 is a valid double but far
// past the largest float, about 3.4e38.
TEST(ClipNumbers, NumbersPastTheirRangeAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"format": 4294967297, "curves": []})", "/format"},
        {R"({"format": 1, "length": 1e300, "curves": []})", "/length"},
    };
    for (auto [text, where] : cases) {
        SCOPED_TRACE(text);
        try {
            eng::AnimationClip::Parse(eng::Json::parse(text), "Check", "check.clip.json");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.where(), where);
        }
    }
}

// Follows a controller name through its whole life: resolved when the template loads, written back
// as the same name when it is saved, shared by instances, and reported when it matches nothing.
TEST_F(AnimTest, TemplatesReferToControllersByName) {
    eng::GameObject& panelTemplate = content->Template("Prefabs/Panel");
    auto* templateAnimator = panelTemplate.GetComponent<eng::Animator>();
    ASSERT_NE(templateAnimator, nullptr);
    EXPECT_EQ(templateAnimator->controller.name(), "Test/Panel");
    // Saving must give the name, not the controller's contents, so that a saved template still
    // refers to the file.
    EXPECT_EQ(content->SaveObject(panelTemplate)["components"][0]["controller"], "Test/Panel");

    // Two copies run their own state machines.
    eng::GameObject* first = world->Instantiate(panelTemplate);
    eng::GameObject* second = world->Instantiate(panelTemplate);
    // Only the first copy is triggered. After one frame it has to be in Open while the second is
    // still in Hidden, which would fail if the state were kept in the template or in the
    // controller they share.
    first->GetComponent<eng::Animator>()->SetTrigger("isOpen");
    Frames(1);
    EXPECT_TRUE(first->GetComponent<eng::Animator>()->IsInState("Open"));
    EXPECT_TRUE(second->GetComponent<eng::Animator>()->IsInState("Hidden"));

    try {
        content->Template("Prefabs/UnknownController");
        FAIL() << "an unknown controller name loaded";
    } catch (const ContentError& e) {
        // The error must blame the template that holds the bad reference, not a controller file,
        // and the place is a path inside that template. Only the end of the file's path is
        // checked, whatever folder precedes it.
        EXPECT_NE(e.file().find("UnknownController.json"), std::string::npos) << e.file();
        EXPECT_EQ(e.where(), "/object/components/0/controller");
        EXPECT_NE(std::string(e.what()).find("no animator controller 'Test/Nowhere'"), std::string::npos);
    }
}

// Every clip and controller the game ships reads without error.
TEST(GameAnimationFiles, AllLoad) {
    // A library of its own, set to the game's source content and not to the test folder.
    AnimationLibrary library;
    library.SetDirectory(PENTASHOT_SOURCE_CONTENT_DIR "/Animations");
    std::vector<std::string> names;
    // The assignment sits inside the macro so that the names outlive the check. Without the check
    // for an empty list, a folder with no files in it would pass unnoticed.
    EXPECT_NO_THROW(names = library.LoadAll());
    EXPECT_FALSE(names.empty());
}

}  // namespace
}  // namespace animtest
