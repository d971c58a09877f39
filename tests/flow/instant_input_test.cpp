// Input as a window delivers it at its quickest: SDL events pushed in the window's queue, a press and its
// release together (zero duration, as `xdotool click` sends them), read by the window's own event pump.
// Every kind of control the game has, the colour wheel, the aim and the keys must take them, and a shot
// that never leaves costs nothing.
#include <SDL.h>

#include <cmath>

#include <string>

#include "flow/level_swiping.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"
#include "support/sdl_events.h"

namespace ps::test {
namespace {

using testsupport::PushKey;
using testsupport::PushWindowEvent;

class InstantInput : public FlowTest {
  protected:
    void SetUp() override {
        windowVideo_ = true;
        FlowTest::SetUp();
        ASSERT_TRUE(world().GetSystem<eng::Renderer>()->hasWindow()) << "SDL's dummy driver opens a window";
    }
    // Logical screen pixels to the window's points, through the letterbox the window draws with.
    eng::Vec2 WindowPoint(eng::Vec2 screen) {
        return world().GetSystem<eng::Renderer>()->letterbox().ScreenToWindow(screen);
    }
    void PushButton(bool down, eng::Vec2 screen) {
        eng::Vec2 w = WindowPoint(screen);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(w.x);
        e.button.y = int(w.y);
        SDL_PushEvent(&e);
    }
    void PushMotion(eng::Vec2 screen) {
        eng::Vec2 w = WindowPoint(screen);
        testsupport::PushMotion(int(w.x), int(w.y));
    }
    // A click of no duration: the motion there, the press and the release all read in one frame.
    void Click(eng::Vec2 screen) {
        PushMotion(screen);
        PushButton(true, screen);
        PushButton(false, screen);
        Step();
    }
    eng::Vec2 CentreOf(const std::string& path) {
        return Find(path)->GetComponent<eng::ui::RectTransform>()->screenRect().center();
    }
    eng::Vec2 OnScreen(eng::Vec2 worldPoint) {
        return eng::Camera::main()->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0}).xy();
    }
    void StartLevel(int level) {
        OpenLevel(level);
        Click(CentreOf("Canvas/StartPanel/StartButton"));
        StepSeconds(0.5f);
        ASSERT_EQ(play().marbleState, MarbleState::idle);
    }
    int PreviewDotsShown() {
        int shown = 0;
        for (auto& dot : world().FindObjectOfType<TrajectoryScript>()->trajectoryPoints)
            shown += dot && dot->activeSelf() ? 1 : 0;
        return shown;
    }
    int AmmunitionLeft() { return *play().Ammunition(play().colorMarbleNum); }
};

TEST_F(InstantInput, ButtonsOfTheSplashAndTheMenuTakeAClickOfNoDuration) {
    Store({});  // past the first run: no guide over the menu
    LoadScene(kSplashScene);
    Step(5);
    Click(CentreOf("Canvas/TapToStart"));
    EXPECT_TRUE(ReachScene(kMenuScene)) << "the splash's tap leads to the menu";
    Step(30);
    Click(CentreOf("Canvas/Home/StartButton"));
    Step(2);
    EXPECT_TRUE(Shown("Canvas/LevelPanel")) << "the start button opens the map";
}

TEST_F(InstantInput, KeyTapsOfNoDurationMoveTheMapAndGoBackOnTheMenuAndInALevel) {
    Store({{"ReachedLevel", 1}});
    LoadScene(kMenuScene);
    Step(30);
    Click(CentreOf("Canvas/Home/StartButton"));
    StepSeconds(1);
    auto* swiping = Find("Canvas/LevelPanel")->GetComponent<LevelSwiping>();
    ASSERT_EQ(swiping->currentActiveLevelPanelNum, 0);
    for (int tap = 1; tap <= 3; ++tap) {
        PushKey(SDLK_RIGHT);
        StepSeconds(1);
        EXPECT_EQ(swiping->currentActiveLevelPanelNum, tap) << "each tap of Right turns one panel";
    }
    PushKey(SDLK_ESCAPE);
    Step(2);
    EXPECT_FALSE(Shown("Canvas/LevelPanel")) << "back from the map to the start screen";
    PushKey(SDLK_ESCAPE);
    Step(2);
    EXPECT_TRUE(Shown("Canvas/QuitPanel")) << "back on the start screen asks to quit";
    PushKey(SDLK_ESCAPE);
    Step(2);
    EXPECT_FALSE(Shown("Canvas/QuitPanel")) << "and back again closes that";

    StartLevel(2);
    PushKey(SDLK_ESCAPE);
    Step(2);
    EXPECT_TRUE(Shown("Canvas/PausePanel")) << "back in a level pauses";
    PushKey(SDLK_ESCAPE);
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/PausePanel")) << "and back again resumes";
    EXPECT_EQ(play().marbleState, MarbleState::idle);
}

TEST_F(InstantInput, AClickOnTheFieldShootsThereAndLeavesNoPreview) {
    StartLevel(2);
    const int before = AmmunitionLeft(), moves = play().movesNum;
    const eng::Vec2 aimer = world().FindObjectOfType<TrajectoryScript>()->transform().position().xy();
    Click(OnScreen(aimer + eng::Vec2{0.5f, 4}));
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::wait) << "the tap aimed and shot";
    EXPECT_EQ(AmmunitionLeft(), before - 1) << "one unit for the one shot";
    EXPECT_EQ(PreviewDotsShown(), 0);
    ASSERT_TRUE(StepUntil([&] { return play().marbleState == MarbleState::idle; }, 1200));
    EXPECT_EQ(play().movesNum, moves - 1);
}

TEST_F(InstantInput, AnAimThatEndsWithoutAShotSpendsNothingAndTheNextClickWorks) {
    StartLevel(2);
    const int before = AmmunitionLeft();
    const eng::Vec2 aimer = world().FindObjectOfType<TrajectoryScript>()->transform().position().xy();
    const eng::Vec2 up = OnScreen(aimer + eng::Vec2{0.5f, 4});

    // Dragged below the aim area, then let go.
    PushMotion(up);
    PushButton(true, up);
    Step(3);
    ASSERT_EQ(play().marbleState, MarbleState::aim);
    ASSERT_GT(PreviewDotsShown(), 0);
    const eng::Vec2 below = OnScreen(aimer + eng::Vec2{0.5f, -3});
    PushMotion(below);
    Step();
    PushButton(false, below);
    Step(3);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    EXPECT_EQ(AmmunitionLeft(), before) << "no unit for a shot that did not leave";
    EXPECT_EQ(PreviewDotsShown(), 0) << "no preview left behind";

    // The window goes away under an aim; the button is let go while it is away, so no release comes.
    PushMotion(up);
    PushButton(true, up);
    Step(3);
    ASSERT_EQ(play().marbleState, MarbleState::aim);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Step(2);
    EXPECT_EQ(AmmunitionLeft(), before);
    EXPECT_EQ(PreviewDotsShown(), 0);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Step(2);
    ASSERT_TRUE(Shown("Canvas/PausePanel")) << "the lost focus paused the level";
    // The first click after coming back: the resume control takes it.
    Click(CentreOf("Canvas/PausePanel/ResumeButton"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    Click(up);
    Step();
    EXPECT_EQ(play().marbleState, MarbleState::wait) << "and the field the one after";
    EXPECT_EQ(AmmunitionLeft(), before - 1);
}

TEST_F(InstantInput, TheColourWheelTurnsOnAndBackAtEveryClickEvenWhileItTurns) {
    StartLevel(2);
    auto* wheel = world().FindObjectOfType<WheelMarbleSelection>();
    const eng::Vec2 middle = wheel->transform().position().xy();
    ASSERT_EQ(play().colorMarbleNum, 0);
    Click(OnScreen(middle));
    Step();
    EXPECT_EQ(play().colorMarbleNum, 1) << "a click on the middle turns it on";
    EXPECT_EQ(play().marbleState, MarbleState::idle) << "and aims nothing";
    Click(OnScreen(middle));
    Step();
    ASSERT_FALSE(wheel->canTouchAgain) << "still turning";
    Click(OnScreen(middle));
    Step();
    EXPECT_EQ(play().colorMarbleNum, 3) << "a click while it turns is a step of its own";
    Click(OnScreen(middle + eng::Vec2{-0.22f, 0}));
    Step();
    EXPECT_EQ(play().colorMarbleNum, 2) << "its left part turns it back";
    StepSeconds(2);
    EXPECT_TRUE(wheel->canTouchAgain) << "and it comes to rest";
    EXPECT_EQ(AmmunitionLeft(), *play().Ammunition(2)) << "nothing was shot";
}

TEST_F(InstantInput, AFlickOfNoDurationScrollsAList) {
    Store({});
    LoadScene(kAchievementScene);
    Step(30);
    auto* list = Find("Canvas/Scroll/List")->GetComponent<eng::ui::RectTransform>();
    const eng::Vec2 from = CentreOf("Canvas/Scroll");
    // Both ways, so that one of them is away from the end the list opens at; each flick is 150 pixels,
    // 10 of them the threshold a drag starts at.
    int scrolled = 0;
    for (float way : {150.f, -150.f}) {
        const float before = list->screenRect().center().y;
        const eng::Vec2 to = from + eng::Vec2{0, way};
        PushMotion(from);
        PushButton(true, from);
        PushMotion(to);
        PushButton(false, to);
        Step();
        const float moved = list->screenRect().center().y - before;
        if (std::abs(moved) < 1) continue;  // at that end already: the list holds
        ++scrolled;
        EXPECT_NEAR(moved, way - std::copysign(10.f, way), 2) << "the list follows the flick";
    }
    EXPECT_GT(scrolled, 0) << "neither flick moved the list";
    EXPECT_EQ(world().activeSceneIndex(), kAchievementScene);
}

}  // namespace
}  // namespace ps::test
