// Components for the animation tests: fields of every animatable kind and operations that events call.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/register.h"
#include "platform/core/fields.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"

namespace animtest {

// One log for the whole test program, since a static in an inline function is shared by every file
// that includes it. It outlives each test, so AnimTest::SetUp clears it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline int CountCalls(const std::string& name) {
    int n = 0;
    // Whole names are compared, so "Echo.Beat" does not count as "Beat".
    for (const auto& c : Calls())
        n += c == name ? 1 : 0;
    return n;
}

class Tint : public eng::Component {
  public:
    eng::Color color{1, 1, 1, 1};
    eng::Vec2 offset{};
    bool lit = true;
    std::string label;
    int count = 0;
    float alpha = 1;
    // Lists the members by name, covering a color, a vector, a bool, a string, an int and a float.
    static constexpr auto fields =
        std::tuple{eng::Field{"color", &Tint::color}, eng::Field{"offset", &Tint::offset},
                   eng::Field{"lit", &Tint::lit},     eng::Field{"label", &Tint::label},
                   eng::Field{"count", &Tint::count}, eng::Field{"alpha", &Tint::alpha}};
};

// Receives the panel's animation events, as a game panel script would.
class PanelHook : public eng::Component {
  public:
    bool hideWhenClosed = false;
    static constexpr auto fields = std::tuple{eng::Field{"hideWhenClosed", &PanelHook::hideWhenClosed}};

    void OnClosed() {
        Calls().push_back("OnClosed");
        // Switches off the object that is receiving the event, so the animator has to cope with
        // being deactivated from inside its own step. The call is recorded first.
        if (hideWhenClosed) gameObject()->SetActive(false);
    }
    void Beat() { Calls().push_back("Beat"); }
    // The argument becomes part of the recorded name: Add(3) is logged as "Add3", which lets a
    // test check the value passed.
    void Add(int n) { Calls().push_back("Add" + std::to_string(n)); }
    static constexpr auto operations =
        std::tuple{eng::Operation{"OnClosed", &PanelHook::OnClosed}, eng::Operation{"Beat", &PanelHook::Beat},
                   eng::Operation{"Add", &PanelHook::Add}};
};

// A second receiver of the same event on the same object.
class EchoHook : public eng::Component {
  public:
    // The prefix keeps this receiver's calls apart from PanelHook's.
    void Beat() { Calls().push_back("Echo.Beat"); }
    static constexpr auto operations = std::tuple{eng::Operation{"Beat", &EchoHook::Beat}};
};

// Called by AnimTest::SetUp before the content that uses the registry is built.
inline void RegisterTestComponents(eng::ComponentRegistry& registry) {
    eng::RegisterAnimComponents(registry);
    registry.Add<Tint>("Tint");
    registry.Add<PanelHook>("PanelHook");
}

}  // namespace animtest
