// The layout pass visits only what was marked changed. These tests run the game twice side by side, one
// engine with marked passes and one whose every pass lays out every control, and require every control to
// stand in the same place bit for bit: in every scene as it plays, with each panel shown and hidden, and
// under random changes of the kinds code makes. A setter or a core change that forgot its mark leaves the
// marked engine behind, and the comparison names the control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "flow/scenes.h"
#include "game/game_engine.h"
#include "platform/core/current_world.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ps {
namespace {

using eng::ui::RectTransform;

std::string PathOf(const eng::GameObject& o) {
    std::string path = o.name;
    for (const eng::Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// One engine of the pair.
struct Side {
    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    eng::ui::UiSystem* ui = nullptr;

    Side(const std::string& name, bool everything) {
        // Tests of this file run side by side, each in a process of its own.
        dir = std::filesystem::temp_directory_path() /
              ("pentashot-layout-marks-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        eng::EngineOptions options;
        options.headless = true;
        options.seed = 5;
        options.dataDir = dir;
        engine = BuildGameEngine(options);
        engine->world().SetPrintLevel(eng::LogLevel::Error);
        ui = engine->world().GetSystem<eng::ui::UiSystem>();
        ui->layoutEverything = everything;
    }
    ~Side() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    eng::World& world() { return engine->world(); }
    // Every control under a canvas, inactive ones too, in the world's own order (the same in both).
    std::vector<RectTransform*> Controls() {
        std::vector<RectTransform*> out;
        for (RectTransform* rt : world().FindObjectsOfType<RectTransform>(true))
            if (eng::ui::RootCanvasOf(*rt->gameObject()) != nullptr) out.push_back(rt);
        return out;
    }
};

struct Placement {
    eng::Vec3 local;
    eng::Vec2 anchoredPosition, anchorMin, anchorMax, pivot, sizeDelta;
    eng::Rect rect;
};

Placement PlacementOf(const RectTransform& rt) {
    return {rt.transform().localPosition(),
            rt.anchoredPosition(),
            rt.anchorMin(),
            rt.anchorMax(),
            rt.pivot(),
            rt.sizeDelta(),
            rt.rect()};
}

class LayoutMarks : public ::testing::Test {
  protected:
    Side marked{"marked", false};
    Side everything{"everything", true};

    void LoadScene(int scene) {
        for (Side* s : {&marked, &everything})
            s->world().LoadScene(scene);
    }
    void Step(int frames = 1) {
        for (Side* s : {&marked, &everything})
            s->engine->StepFrames(frames);
    }
    void Layout() {
        for (Side* s : {&marked, &everything}) {
            eng::CurrentWorld running(&s->world());
            s->ui->UpdateLayout();
        }
    }
    // Both worlds, control by control; stops at the first difference, naming it and `when`.
    void ExpectSame(const std::string& when) {
        auto a = marked.Controls(), b = everything.Controls();
        ASSERT_EQ(a.size(), b.size()) << when << ": the two games went apart";
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(PathOf(*a[i]->gameObject()), PathOf(*b[i]->gameObject())) << when;
            Placement pa = PlacementOf(*a[i]), pb = PlacementOf(*b[i]);
            ASSERT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0)
                << when << ": " << PathOf(*a[i]->gameObject()) << " stands at (" << pa.local.x << ", "
                << pa.local.y << ") size " << pa.rect.width << " x " << pa.rect.height
                << " after marked passes, at (" << pb.local.x << ", " << pb.local.y << ") size "
                << pb.rect.width << " x " << pb.rect.height << " when everything is laid out";
        }
    }
};

class LayoutMarksScene : public LayoutMarks, public ::testing::WithParamInterface<int> {};

// The scene plays on its own for a while (curtains, count-ups, animations), then every panel under a
// canvas is shown if hidden or hidden if shown, one at a time, and put back.
TEST_P(LayoutMarksScene, PlaceEveryControlAsAFullLayoutDoes) {
    LoadScene(GetParam());
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        ExpectSame("frame " + std::to_string(frame));
        if (HasFatalFailure()) return;
    }
    // Each panel with its canvas, whose safe area is moved while the panel is hidden and again while shown:
    // what moves while hidden must be placed anew when shown.
    struct Panel {
        eng::Canvas* canvas;
        eng::GameObject* object;
    };
    auto panels = [](Side& s) {
        std::vector<Panel> out;
        for (eng::Canvas* c : s.world().FindObjectsOfType<eng::Canvas>())
            for (eng::Transform* child : c->transform().children())
                out.push_back({c, child->gameObject()});
        return out;
    };
    auto a = panels(marked), b = panels(everything);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::string name = PathOf(*a[i].object);
        bool shown = a[i].object->activeSelf();
        auto act = [&](auto&& change, const std::string& what) {
            change(a[i]);
            change(b[i]);
            Step(2);
            ExpectSame(name + ": " + what);
        };
        float safeArea = a[i].canvas->safeAreaBottom;
        act([&](Panel& p) { p.object->SetActive(!shown); }, shown ? "hidden" : "shown");
        act([&](Panel& p) { p.canvas->safeAreaBottom = safeArea + 7; }, "safe area moved");
        if (HasFatalFailure()) return;
        // The panel's own code may have removed it, or the scene have changed, in a frame.
        auto again = panels(marked);
        if (again.size() != a.size() || again[i].object != a[i].object) return;
        act([&](Panel& p) { p.object->SetActive(shown); }, "put back");
        act([&](Panel& p) { p.canvas->safeAreaBottom = safeArea; }, "safe area put back");
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LayoutMarksScene,
                         ::testing::Values(kSplashScene, kMenuScene, kLevelScene, kRelicCollectionScene,
                                           kStoreScene, kAchievementScene, kOnlineScene, kDailyScene),
                         [](const auto& p) { return "Scene" + std::to_string(p.param); });

// Changes of every kind a control's place depends on, made at random to the same controls of both worlds,
// each batch followed by a pass. Objects are picked by their place in the list, the same in both worlds.
TEST_F(LayoutMarks, RandomChangesLeaveBothWorldsAlike) {
    for (int scene : {kMenuScene, kLevelScene, kStoreScene}) {
        LoadScene(scene);
        Step(30);
        std::mt19937 random(unsigned(scene) * 7919u + 1u);
        auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        auto number = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        auto vec = [&](float lo, float hi) { return eng::Vec2{number(lo, hi), number(lo, hi)}; };
        for (int round = 0; round < 400; ++round) {
            auto a = marked.Controls(), b = everything.Controls();
            ASSERT_EQ(a.size(), b.size());
            std::size_t i = pick(a.size()), k = pick(a.size());
            int kind = int(pick(9));
            // The same values for both worlds: drawn once.
            eng::Vec2 v = vec(-1, 1), w = vec(-1, 1), size = vec(-50, 300), at = vec(-400, 400);
            bool parentOk = !b[k]->transform().IsChildOf(&b[i]->transform());
            int sibling = int(pick(4));
            bool up = pick(2) == 0;
            int screenWidth = 400 + int(pick(400));
            for (Side* s : {&marked, &everything}) {
                eng::CurrentWorld running(&s->world());
                RectTransform& picked = *(s == &marked ? a : b)[i];
                // Half the changes go to the control's parent, so that hidden and moved children meet
                // their parent's changes often.
                RectTransform& rt = up && picked.parentRect() != nullptr ? *picked.parentRect() : picked;
                RectTransform& other = *(s == &marked ? a : b)[k];
                switch (kind) {
                    case 0:
                        rt.SetSizeDelta(size);
                        break;
                    case 1:
                        rt.SetAnchors({std::min(v.x, w.x) / 2 + 0.5f, std::min(v.y, w.y) / 2 + 0.5f},
                                      {std::max(v.x, w.x) / 2 + 0.5f, std::max(v.y, w.y) / 2 + 0.5f});
                        break;
                    case 2:
                        rt.SetPivot(v / 2 + eng::Vec2{0.5f, 0.5f});
                        break;
                    case 3:
                        rt.SetAnchoredPosition(at);
                        break;
                    case 4:
                        rt.transform().SetLocalPosition({at.x, at.y, rt.transform().localPosition().z});
                        break;
                    case 5:
                        rt.gameObject()->SetActive(!rt.gameObject()->activeSelf());
                        break;
                    case 6:
                        if (parentOk) rt.transform().SetParent(&other.transform(), v.x < 0);
                        break;
                    case 7:
                        rt.transform().SetSiblingIndex(sibling);
                        break;
                    case 8:
                        if (round % 50 == 8) eng::Screen::SetSize(screenWidth, 960);
                        break;
                }
            }
            if (round % 3 == 0) Layout();
            if (round % 3 == 0)
                ExpectSame("scene " + std::to_string(scene) + ", round " + std::to_string(round));
            if (HasFatalFailure()) return;
        }
        Step(5);
        ExpectSame("scene " + std::to_string(scene) + " after the changes");
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace ps
