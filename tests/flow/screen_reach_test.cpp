// Every screen as a player finds it, with each of its panels open and the banner showing: a click on the
// middle of each interactable control, in a window of each size, reaches that control and nothing drawn
// over it, on the screen; and every label fits its box in the font it is drawn with.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/ads/local_ads_service.h"
#include "flow/flow_services.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/letterbox.h"
#include "platform/render/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ps::test {
namespace {

struct WindowSize {
    int width, height;
};
// The default window, a small one and a wide one (bars left and right).
constexpr WindowSize kWindows[] = {{405, 720}, {270, 480}, {1280, 720}};
// Where labels are read: the default window, the screen's own size and a wide one (a smaller window's
// 8-pixel text is past reading whatever its boxes).
constexpr WindowSize kReadingWindows[] = {{405, 720}, {540, 960}, {1280, 720}};

std::string PathOf(const eng::GameObject& object) {
    std::string path = object.name;
    for (const eng::Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

eng::ui::Selectable* ControlOf(eng::GameObject& object) {
    for (auto* s : object.GetComponents<eng::ui::Selectable>())
        if (s->enabled()) return s;
    return nullptr;
}

// The first control at or above a hit object: the one a press there works.
eng::GameObject* ControlAbove(eng::GameObject* hit) {
    for (eng::Transform* t = hit ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
        if (ControlOf(*t->gameObject()) != nullptr) return t->gameObject();
    return nullptr;
}

// The rectangle of the nearest mask above: a control outside it is scrolled out of view, not lost.
std::optional<eng::Rect> MaskAbove(const eng::GameObject& object) {
    for (const eng::Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        if (t->gameObject()->GetComponent<eng::ui::RectMask2D>() != nullptr)
            if (auto* rt = t->gameObject()->GetComponent<eng::ui::RectTransform>()) return rt->screenRect();
    return std::nullopt;
}

class ScreenReach : public FlowTest {
  protected:
    eng::GameObject* Banner() { return ads().drawnView(FlowServices::Of(world()).settings().bannerAdUnitId); }

    // The controls a player can see and use now.
    std::vector<eng::GameObject*> VisibleControls(const eng::GameObject* within) {
        std::vector<eng::GameObject*> out;
        eng::GameObject* banner = Banner();
        for (auto* control : world().FindObjectsOfType<eng::ui::Selectable>()) {
            eng::GameObject& o = *control->gameObject();
            if (!control->isActiveAndEnabled() || !control->interactable) continue;
            if (within != nullptr && !o.transform().IsChildOf(&within->transform())) continue;
            if (banner != nullptr && o.transform().IsChildOf(&banner->transform())) continue;
            eng::ui::GroupState groups = eng::ui::GroupsAbove(o);
            if (!groups.interactable || !groups.blocksRaycasts || groups.alpha <= 0.01f) continue;
            auto* rt = o.GetComponent<eng::ui::RectTransform>();
            if (rt == nullptr || rt->screenRect().width < 1 || rt->screenRect().height < 1) continue;
            if (auto mask = MaskAbove(o); mask && !mask->Contains(rt->screenRect().center())) continue;
            out.push_back(&o);
        }
        return out;
    }

    // Clicks the middle of every visible control through each window's letterbox; returns the faults.
    // With a panel open, only its own controls: what it covers is meant to wait under it.
    std::vector<std::string> Faults(const std::string& state, const eng::GameObject* within = nullptr) {
        world().GetSystem<eng::ui::UiSystem>()->UpdateLayout();
        std::vector<std::string> faults;
        eng::ui::UiSystem& ui = *world().GetSystem<eng::ui::UiSystem>();
        for (eng::GameObject* control : VisibleControls(within)) {
            eng::Vec2 centre = control->GetComponent<eng::ui::RectTransform>()->screenRect().center();
            if (centre.x < 0 || centre.y < 0 || centre.x > eng::Screen::width() ||
                centre.y > eng::Screen::height()) {
                faults.push_back(state + ": " + PathOf(*control) + " is off the screen");
                continue;
            }
            for (WindowSize size : kWindows) {
                eng::Letterbox box =
                    eng::Letterbox::Fit(eng::Screen::width(), eng::Screen::height(), size.width, size.height);
                // A real click lands on a whole window point.
                eng::Vec2 window = box.ScreenToWindow(centre);
                window = {std::floor(window.x) + 0.5f, std::floor(window.y) + 0.5f};
                eng::Vec2 at = box.WindowPointToScreen(window, {float(size.width), float(size.height)},
                                                       {float(size.width), float(size.height)});
                eng::GameObject* hit = ui.Raycast(at);
                if (ControlAbove(hit) == control) continue;
                std::ostringstream says;
                says << state << ": " << PathOf(*control) << " at " << size.width << "x" << size.height
                     << " is under " << (hit ? PathOf(*hit) : std::string("nothing that takes it"));
                faults.push_back(says.str());
                break;
            }
        }
        return faults;
    }

    using Check =
        std::function<std::vector<std::string>(const std::string& state, const eng::GameObject* panel)>;

    // The screen as it opens, then each of its hidden panels opened on its own.
    void CheckEveryPanel(const std::string& scene, const Check& check, std::vector<std::string>& faults,
                         int& states) {
        auto base = check(scene, nullptr);
        faults.insert(faults.end(), base.begin(), base.end());
        ++states;
        std::vector<eng::GameObject*> panels;
        for (auto* button : world().FindObjectsOfType<eng::ui::Selectable>(/*includeInactive=*/true)) {
            eng::GameObject* top = nullptr;
            for (eng::Transform* t = &button->gameObject()->transform(); t != nullptr; t = t->parent()) {
                eng::GameObject* o = t->gameObject();
                if (!o->activeSelf() &&
                    (t->parent() == nullptr || t->parent()->gameObject()->activeInHierarchy()))
                    top = o;
            }
            if (top != nullptr && std::find(panels.begin(), panels.end(), top) == panels.end())
                panels.push_back(top);
        }
        for (eng::GameObject* panel : panels) {
            panel->SetActive(true);
            Step(45);  // pop-in animations end and the banner moves to a slot the panel brings
            if (panel->activeInHierarchy()) {
                auto found = check(scene + " with " + PathOf(*panel), panel);
                faults.insert(faults.end(), found.begin(), found.end());
                ++states;
            }
            panel->SetActive(false);
            Step(2);
        }
    }

    // Every screen of the game with the banner showing, each in every panel state; the faults `check`
    // finds, one line each.
    std::string FaultsOnEveryScreen(const Check& check) {
        Store({});
        std::vector<std::string> faults;
        int states = 0;
        LoadScene(kSplashScene);  // the game's first screen, before any banner
        Step(30);
        CheckEveryPanel("splash", check, faults, states);
        LoadScene(kMenuScene);
        EXPECT_TRUE(StepUntil([&] { return Banner() != nullptr; }, 60)) << "the menu shows its banner";
        CheckEveryPanel("menu", check, faults, states);
        const std::pair<int, const char*> screens[] = {{kRelicCollectionScene, "relics"},
                                                       {kStoreScene, "store"},
                                                       {kAchievementScene, "achievements"},
                                                       {kOnlineScene, "online"},
                                                       {kDailyScene, "daily"}};
        for (auto [index, name] : screens) {
            LoadScene(index);
            EXPECT_TRUE(ReachScene(index)) << name;
            Step(30);
            EXPECT_NE(Banner(), nullptr) << "the banner follows to the " << name << " screen";
            CheckEveryPanel(name, check, faults, states);
        }
        OpenLevel(1);
        EXPECT_TRUE(ReachScene(kLevelScene));
        Step(30);
        Tap("Canvas/StartPanel/StartButton");  // the level in play: its panels open over the field
        Step(30);
        CheckEveryPanel("level 1", check, faults, states);
        EXPECT_GT(states, 20) << "the screens' panels were opened";
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }
};

// Lines of `text` as a wrapping label breaks them at `width`: at spaces, a word that does not fit alone
// standing on its own line.
std::vector<std::string> WrappedLines(const std::string& text, float width, float size, bool bold) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph, '\n');) {
        std::istringstream words(paragraph);
        std::string line;
        for (std::string word; words >> word;) {
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && eng::Fonts::Measure(longer, size, bold).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Where the ink of a line `widest` wide starts in its box, by the label's alignment.
float InkLeft(const eng::ui::Text& label, const eng::Rect& box, float widest) {
    switch (label.alignment) {
        case eng::TextAlignment::UpperLeft:
        case eng::TextAlignment::MiddleLeft:
        case eng::TextAlignment::LowerLeft:
            return box.x;
        case eng::TextAlignment::UpperRight:
        case eng::TextAlignment::MiddleRight:
        case eng::TextAlignment::LowerRight:
            return box.x + box.width - widest;
        default:
            return box.x + (box.width - widest) / 2;
    }
}

TEST_F(ScreenReach, EveryControlOfEveryScreenAndPanelTakesAClickOnItsMiddle) {
    std::string faults = FaultsOnEveryScreen(
        [&](const std::string& state, const eng::GameObject* panel) { return Faults(state, panel); });
    EXPECT_TRUE(faults.empty()) << "controls that cannot be pressed:\n" << faults;
}

TEST_F(ScreenReach, EveryLabelOfEveryScreenAndPanelFitsItsBoxInTheRealFont) {
    ASSERT_TRUE(eng::Fonts::Available());
    int measured = 0;
    auto check = [&](const std::string& state, const eng::GameObject*) {
        world().GetSystem<eng::ui::UiSystem>()->UpdateLayout();
        std::vector<std::string> faults;
        for (auto* label : world().FindObjectsOfType<eng::ui::Text>()) {
            if (!label->isActiveAndEnabled() || label->text.empty()) continue;
            if (eng::ui::GroupsAbove(*label->gameObject()).alpha <= 0.01f) continue;
            const eng::Rect logical = label->GetComponent<eng::ui::RectTransform>()->screenRect();
            ++measured;
            // Set in each window at its own pixel size, as the painter sets it there: a small font's
            // whole-pixel glyphs run relatively wider than the same text at the screen's size.
            for (WindowSize window : kReadingWindows) {
                const float k = eng::Letterbox::Fit(eng::Screen::width(), eng::Screen::height(), window.width,
                                                    window.height)
                                    .scale;
                const eng::Rect box{logical.x * k, logical.y * k, logical.width * k, logical.height * k};
                const float size = label->fontSize * std::abs(label->transform().lossyScale().y) * k;
                const float lineSkip = eng::Fonts::LineHeight(size, label->bold);
                std::vector<std::string> lines = label->wrap
                                                     ? WrappedLines(label->text, box.width, size, label->bold)
                                                     : std::vector<std::string>{label->text};
                float widest = 0;
                for (const std::string& line : lines)
                    widest = std::max(widest, eng::Fonts::Measure(line, size, label->bold).x);
                float tall =
                    eng::Fonts::Measure("Ag", size, label->bold).y + float(lines.size() - 1) * lineSkip;
                std::ostringstream says;
                says << state << ", " << window.width << "x" << window.height << ": \"" << label->text
                     << "\" in " << PathOf(*label->gameObject());
                if (widest > box.width + 1 || tall > box.height + 2) {
                    says << " needs " << widest << "x" << tall << ", has " << box.width << "x" << box.height;
                    faults.push_back(says.str());
                    break;
                }
                // Nor does it run past the card or button it is written on.
                eng::Transform* parent = label->transform().parent();
                auto* card = parent ? parent->gameObject()->GetComponent<eng::ui::Image>() : nullptr;
                if (card == nullptr || !card->isActiveAndEnabled()) continue;
                eng::Rect on = card->GetComponent<eng::ui::RectTransform>()->screenRect();
                on = {on.x * k, on.y * k, on.width * k, on.height * k};
                float left = InkLeft(*label, box, widest);
                if (left >= on.x - 1 && left + widest <= on.x + on.width + 1) continue;
                says << " runs past " << PathOf(*parent->gameObject());
                faults.push_back(says.str());
                break;
            }
        }
        return faults;
    };
    std::string faults = FaultsOnEveryScreen(check);
    EXPECT_GT(measured, 500) << "the screens' labels were measured";
    EXPECT_TRUE(faults.empty()) << "labels cut by their box:\n" << faults;
}

// The back key, one press a step: a panel open over a screen closes first, then the screen goes back to
// the menu; in a level it pauses and a second press resumes, and on a panel that ends the level it leaves.
TEST_F(ScreenReach, TheBackKeyLeavesEveryScreenAndTogglesThePausePanel) {
    auto back = [&] {
        eng::Input::SetKey(eng::KeyCode::Escape, true);
        Step(2);
        eng::Input::SetKey(eng::KeyCode::Escape, false);
        Step(2);
    };
    Store({});
    LoadScene(kMenuScene);
    const struct {
        int scene;
        const char* panel;  // opened first, closed by the first press
    } screens[] = {{kOnlineScene, "Canvas/SharePanel"},
                   {kDailyScene, nullptr},
                   {kStoreScene, nullptr},
                   {kRelicCollectionScene, nullptr},
                   {kAchievementScene, nullptr}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        LoadScene(screen.scene);
        ASSERT_TRUE(ReachScene(screen.scene, 30));
        Step(30);
        if (screen.panel != nullptr) {
            Find(screen.panel)->SetActive(true);
            Step(2);
            back();
            EXPECT_FALSE(Shown(screen.panel));
            EXPECT_TRUE(SceneIs(screen.scene)) << "the panel closed, the screen stays";
        }
        back();
        EXPECT_TRUE(ReachScene(kMenuScene, 60));
    }
    OpenLevel(1);
    ASSERT_TRUE(ReachScene(kLevelScene));
    Tap("Canvas/StartPanel/StartButton");
    Step(10);
    back();
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    back();
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);

    // On a panel that ends the level the back key is that panel's way to the menu, not a pause under it.
    for (const char* ending : {"Canvas/NextLevelPanel", "Canvas/LoosingGamePanel", "Canvas/GameOverPanel"}) {
        SCOPED_TRACE(ending);
        OpenLevel(1);
        ASSERT_TRUE(ReachScene(kLevelScene));
        Tap("Canvas/StartPanel/StartButton");
        Step(10);
        Find(ending)->SetActive(true);
        Step(30);
        back();
        EXPECT_FALSE(Shown("Canvas/PausePanel"));
        EXPECT_TRUE(ReachScene(kMenuScene, 120));
    }
}

}  // namespace
}  // namespace ps::test
