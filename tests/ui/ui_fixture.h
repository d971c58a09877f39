// A world with the user-interface room and a canvas at scale 1, stepped one frame per pointer change.
#pragma once

#include "support/journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/render/register.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"

namespace uitest {

using testsupport::Journal;

// Operations for handler lists to call.
class Recorder : public eng::Component {
  public:
    // Leads every journal line, so that tests can tell several recorders apart.
    std::string label = "rec";
    static constexpr auto fields = std::tuple{eng::Field{"label", &Recorder::label}};

    void Ping() { Journal::Add(label + ".Ping"); }
    void TakeInt(int n) { Journal::Add(label + ".Int " + std::to_string(n)); }
    void TakeFloat(float f) { Journal::Add(label + ".Float " + std::to_string(f)); }
    void TakeString(std::string s) { Journal::Add(label + ".String " + s); }
    // Handler data finds methods by these names, so a new method needs an entry here before a list
    // can call it. The table stands below the methods because it takes their addresses.
    static constexpr auto operations =
        std::tuple{eng::Operation{"Ping", &Recorder::Ping}, eng::Operation{"TakeInt", &Recorder::TakeInt},
                   eng::Operation{"TakeFloat", &Recorder::TakeFloat},
                   eng::Operation{"TakeString", &Recorder::TakeString}};
};

// Reads the pointer the way the play field does.
class PlayField : public eng::Component {
  public:
    // downs and ups count presses and releases, while helds grows in each updated frame in which
    // the button is down.
    int downs = 0, helds = 0, ups = 0;
    void Update() override {
        if (eng::Input::GetMouseButtonDown(0)) ++downs;
        if (eng::Input::GetMouseButton(0)) ++helds;
        if (eng::Input::GetMouseButtonUp(0)) ++ups;
    }
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::RegisterRenderComponents(registry);
        eng::RegisterUiComponents(registry);
        registry.Add<Recorder>("Recorder");
        registry.Add<PlayField>("PlayField");
        content = std::make_unique<eng::Content>(registry, UI_TEST_CONTENT_DIR);
        world = std::make_unique<eng::World>(content.get());
        ui = std::make_unique<eng::ui::UiSystem>(*world);
        world->AddSystem(ui.get());
        Journal::Clear();
        canvas = world->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::ui::RectTransform>();
    }
    void TearDown() override {
        world.reset();
        ui.reset();
    }

    // A control rectangle with point anchors at `anchor` (pivot there too).
    eng::ui::RectTransform* Box(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor,
                                eng::Vec2 position, eng::Vec2 size) {
        eng::GameObject* o = world->CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<eng::ui::RectTransform>();
        // The position is the offset from the anchor to the same point of the box: anchor (1, 1),
        // position (-100, -100) and size (200, 200) on a 540 x 960 canvas cover x = 240 to 440 and
        // y = 660 to 860.
        rt->SetPointAnchor(anchor, position, size);
        return rt;
    }
    // A box with an image that takes pointer hits.
    eng::GameObject* Panel(const std::string& name, eng::GameObject* parent, eng::Vec2 position,
                           eng::Vec2 size, eng::Vec2 anchor = {0, 0}) {
        auto* rt = Box(name, parent, anchor, position, size);
        rt->gameObject()->AddComponent<eng::ui::Image>();
        return rt->gameObject();
    }
    eng::ui::Button* MakeButton(const std::string& name, eng::GameObject* parent, eng::Vec2 position,
                                eng::Vec2 size) {
        auto* b = Panel(name, parent, position, size)->AddComponent<eng::ui::Button>();
        // The name is captured by value, because the listener outlives the argument.
        b->onClick.AddListener([name] { Journal::Add(name + ".click"); });
        return b;
    }

    void Frame() {
        eng::Input::BeginFrame();
        world->Step(1.f / 60);
    }
    void Frame(eng::Vec2 pointer, bool down) {
        eng::Input::BeginFrame();
        eng::Input::SetPointer(pointer);
        eng::Input::SetPointerDown(down);
        world->Step(1.f / 60);
    }
    void PressAt(eng::Vec2 p) { Frame(p, true); }
    void MoveTo(eng::Vec2 p) { Frame(p, true); }
    // Releases and lets the next frame pass, by which the release has reached every control.
    void ReleaseAt(eng::Vec2 p) {
        Frame(p, false);
        Frame(p, false);
    }
    void Click(eng::Vec2 p) {
        PressAt(p);
        ReleaseAt(p);
    }
    // Pressed, moved and let go between two frames, as a quick hand or a script does; then the next frame.
    void TapBetweenFrames(eng::Vec2 press, eng::Vec2 release) {
        eng::Input::BeginFrame();
        eng::Input::SetPointer(press);
        eng::Input::SetPointerDown(true);
        eng::Input::SetPointer(release);
        eng::Input::SetPointerDown(false);
        world->Step(1.f / 60);
        Frame();
    }

    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Content> content;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::ui::UiSystem> ui;
    // Owned by the world, so it must not be used after TearDown.
    eng::GameObject* canvas = nullptr;
};

}  // namespace uitest
