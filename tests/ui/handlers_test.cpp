/*
 * Checks handler lists that come from JSON: loading them, running them from a click or a slider,
 * changing them in code, copying and saving them. A handler names a target object, a component and
 * an operation, and the Recorder on "Shop" turns the calls it gets into journal lines that the
 * tests compare. HandlerTest works on the kShop scene, while BadHandlerTest builds small broken
 * scenes and expects a ContentError. The last test skips loading and adds calls directly, so that
 * their problems show up when the event is invoked.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using eng::Json;
using eng::ui::Button;
using Lines = std::vector<std::string>;

// A canvas whose button and slider call a Recorder on "Shop" and switch "Popup" off.
const char* kShop = R"([{
  "name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [
    {"name": "Shop", "components": [{"type": "RectTransform"}, {"type": "Recorder", "label": "shop"}]},
    {"name": "Popup", "components": [{"type": "RectTransform"}]},
    {"name": "Buy", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
      {"type": "Image", "color": "#336699"},
      {"type": "Button", "onClick": [
        {"target": "Canvas/Shop", "component": "Recorder", "operation": "TakeInt", "argument": 2},
        {"target": "Canvas/Shop", "component": "Recorder", "operation": "Ping"},
        {"target": "Canvas/Shop", "component": "Recorder", "operation": "TakeString", "argument": "coins"},
        {"target": "Canvas/Popup", "component": "GameObject", "operation": "SetActive", "argument": false}
      ]}
    ]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 300], "sizeDelta": [200, 20]},
      {"type": "Image"},
      {"type": "Slider", "maxValue": 10, "onValueChanged": [
        {"target": "Canvas/Shop", "component": "Recorder", "operation": "TakeFloat"},
        {"target": "Canvas/Shop", "component": "Recorder", "operation": "TakeInt", "argument": 7}
      ]}
    ]}
  ]
}])";

class HandlerTest : public UiTest {
  protected:
    eng::GameObject* Place() {
        // The parsed objects are kept in the fixture as the originals; the world gets a copy of
        // the single top-level entry, the canvas.
        parsed = content->ParseObjects(Json::parse(kShop), "shop");
        eng::GameObject* root = world->Instantiate(*parsed.front());
        ui->UpdateLayout();
        return root;
    }
    std::vector<std::unique_ptr<eng::GameObject>> parsed;
};

TEST_F(HandlerTest, HandlersFromDataRunInOrderWithTheirArgument) {
    eng::GameObject* root = Place();
    Click({150, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"shop.Int 2", "shop.Ping", "shop.String coins"}));
    // The fourth call writes no journal line, so its effect is read from the popup itself, which
    // Find still reaches while it is inactive.
    EXPECT_FALSE(root->transform().Find("Popup")->gameObject()->activeSelf());
}

TEST_F(HandlerTest, ValueListsPassTheValueToCallsWithoutAnArgument) {
    Place();
    // The slider spans x = 100 to 300, so a press at 150 is a quarter of the way along, and a
    // quarter of maxValue 10 is 2.5.
    PressAt({150, 310});
    ReleaseAt({150, 310});
    // TakeFloat has no argument in the data and gets the slider's value, while TakeInt keeps its
    // own 7. Releasing at the same point adds no second pair of lines.
    EXPECT_EQ(Journal::lines(), (Lines{"shop.Float " + std::to_string(2.5f), "shop.Int 7"}));
}

TEST_F(HandlerTest, CodeCanAddToClearAndReplaceTheHandlers) {
    eng::GameObject* root = Place();
    auto* buy = root->transform().Find("Buy")->gameObject()->GetComponent<Button>();
    buy->onClick.AddListener([] { Journal::Add("code"); });
    Click({150, 150});
    EXPECT_EQ(Journal::lines().back(), "code") << "added after the handlers from data";
    // Three lines come from the Recorder calls and one from the listener; the SetActive call
    // leaves none.
    EXPECT_EQ(Journal::lines().size(), 4u);

    // Replacing drops the handlers from data too, and a handler may replace its own list.
    Journal::Clear();
    // The first click runs this handler, which swaps the list in the middle of the call. The new
    // handler must wait for the second click, so each click adds exactly one line.
    buy->onClick.Replace([buy] {
        Journal::Add("first");
        buy->onClick.Replace([] { Journal::Add("second"); });
    });
    Click({150, 150});
    Click({150, 150});
    EXPECT_EQ(Journal::lines(), (Lines{"first", "second"}));
    buy->onClick.Clear();
    EXPECT_EQ(buy->onClick.count(), 0);
}

TEST_F(HandlerTest, CopiesCallTheirOwnObjects) {
    parsed = content->ParseObjects(Json::parse(kShop), "shop");
    eng::GameObject* first = world->Instantiate(*parsed.front());
    eng::GameObject* second = world->Instantiate(*parsed.front());
    // Both copies lie at the same place, so the first is switched off to let the click reach the
    // second.
    first->SetActive(false);
    // A different label shows whose Recorder was called: a handler still bound to another copy or
    // to the original would write "shop.Int 2".
    second->transform().Find("Shop")->gameObject()->GetComponent<Recorder>()->label = "copy";
    ui->UpdateLayout();
    Click({150, 150});
    EXPECT_EQ(Journal::lines().front(), "copy.Int 2");
    EXPECT_TRUE(parsed.front()->transform().Find("Popup")->gameObject()->activeSelf())
        << "original untouched";
}

TEST_F(HandlerTest, SavedHandlersLoadBack) {
    parsed = content->ParseObjects(Json::parse(kShop), "shop");
    Json saved = content->SaveObject(*parsed.front());
    auto back = content->ParseTemplate(saved, "saved");
    auto* button = back->transform().Find("Buy")->gameObject()->GetComponent<Button>();
    auto calls = button->onClick.persistentCalls();
    // Stops the test here on a wrong count, because the lines below index up to calls[3].
    ASSERT_EQ(calls.size(), 4u);
    // The target must be the Shop inside the loaded tree, not the one in the tree that was saved.
    EXPECT_EQ(calls[0].target.get(), back->transform().Find("Shop")->gameObject());
    EXPECT_EQ(calls[0].argument, Json(2));
    EXPECT_EQ(calls[1].operation, "Ping");
    // Ping was written without an argument, and that has to survive saving as null rather than
    // turn into some value.
    EXPECT_TRUE(calls[1].argument.is_null());
    EXPECT_EQ(calls[3].component, "GameObject");
}

struct BadHandler {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* call;  // one entry of an onClick list
    // Path into the parsed JSON: in "/0/children/1/components/0/onClick/0/target" children/1 is
    // Buy, components/0 its Button and onClick/0 the bad call.
    const char* where;
    // Only a part of the full text; the test searches for it inside what().
    const char* message;
};

class BadHandlerTest : public UiTest, public ::testing::WithParamInterface<BadHandler> {};

TEST_P(BadHandlerTest, LoadingNamesTheProblemAndThePlace) {
    const BadHandler& bad = GetParam();
    Json objects = Json::parse(std::string(R"([{"name": "Root", "children": [
        {"name": "Shop", "components": [{"type": "Recorder"}]},
        {"name": "Buy", "components": [{"type": "Button", "onClick": [)") +
                               bad.call + "]}]}]}]");
    try {
        content->ParseObjects(objects, "bad");
        // Reached only when loading did not throw.
        FAIL() << "loaded a bad handler";
    } catch (const eng::ContentError& e) {
        EXPECT_EQ(e.where(), bad.where) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    }
}

// Each entry has one thing wrong. The misspelt key, for example, stands beside a correct target,
// so the unknown field is the only thing left to complain about.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHandlerTest,
    ::testing::Values(
        BadHandler{"UnknownOperation",
                   R"({"target": "Root/Shop", "component": "Recorder", "operation": "Nope"})",
                   "/0/children/1/components/0/onClick/0/target", "no operation 'Nope'"},
        BadHandler{"MissingComponent",
                   R"({"target": "Root/Buy", "component": "Recorder", "operation": "Ping"})",
                   "/0/children/1/components/0/onClick/0/target", "has no component 'Recorder'"},
        BadHandler{"NoSuchObject", R"({"target": "Root/Gone", "component": "Recorder", "operation": "Ping"})",
                   "/0/children/1/components/0/onClick/0/target", "no object at path 'Root/Gone'"},
        BadHandler{
            "MisspeltKey",
            R"({"targte": "Root/Shop", "target": "Root/Shop", "component": "Recorder", "operation": "Ping"})",
            "/0/children/1/components/0/onClick/0/targte", "unknown field 'targte'"},
        BadHandler{
            "ObjectArgument",
            R"({"target": "Root/Shop", "component": "Recorder", "operation": "TakeInt", "argument": {}})",
            "/0/children/1/components/0/onClick/0/argument", "expected a number, a string"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HandlerTest, ArgumentOfTheWrongTypeIsLoggedAndTheRestStillRun) {
    eng::GameObject* shop = world->CreateObject("Shop");
    shop->AddComponent<Recorder>();
    eng::ui::UiEvent<> event;
    event.AddCall({shop, "Recorder", "TakeInt", Json("seven")});
    event.AddCall({shop, "Recorder", "Ping", {}});
    // Starts after the calls were added, so it holds only what Invoke logs.
    eng::LogCapture log;
    event.Invoke();
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "Recorder.TakeInt"));
    EXPECT_EQ(Journal::lines(), (Lines{"rec.Ping"}));

    // A target removed since loading is reported, not followed.
    world->DestroyImmediate(shop);
    // Cleared so that the error from the first Invoke cannot stand in for the one expected now.
    log.Clear();
    event.Invoke();
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "no target object"));
}

}  // namespace
}  // namespace uitest
