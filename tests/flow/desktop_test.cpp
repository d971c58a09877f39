// The desktop conventions around the flow, in a window on SDL's dummy driver with SDL's own events: a
// level pauses when the window loses the focus, and the wheel turns the map's panels and scrolls its lists.
#include <SDL.h>

#include "field/velocity_grenade.h"
#include "flow/ads/local_ads_service.h"
#include "flow/flow_services.h"
#include "flow/level_swiping.h"
#include "flow/pause_script.h"
#include "flow/scenes.h"
#include "flow_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "support/sdl_events.h"

namespace ps::test {
namespace {

using testsupport::PushWheel;
using testsupport::PushWindowEvent;

// SDL window and wheel events are pushed into a running game, and the tests check how it pauses
// and how the level map moves. The fixture asks for a real window before the base class sets the
// world up, then offers a snapshot of everything a pause changes; the map fixture builds on it
// with helpers for the pointer wheel. Pushing an event only queues it, so a step has to follow
// before its effect can be read. Steps also serve as rests, because the map treats closely spaced
// wheel events as one gesture.
class Desktop : public FlowTest {
  protected:
    void SetUp() override {
        windowVideo_ = true;
        FlowTest::SetUp();
        ASSERT_TRUE(world().GetSystem<eng::Renderer>()->hasWindow()) << "SDL's dummy driver opens a window";
    }
    // What a pause leaves behind, to compare a pause for focus with one from the pause control.
    struct PauseState {
        float timeScale;
        MarbleState marbleState;
        bool panel, blackScreen;
        float volume;
        bool soundMuted, musicMuted;
        // The defaulted comparison covers all members and compares the floats exactly. A new field
        // joins it by itself, but Now() fills the struct by position and must list its values in
        // the order declared here.
        bool operator==(const PauseState&) const = default;
    };
    PauseState Now() {
        auto* audio = world().GetSystem<eng::AudioSystem>();
        return {eng::Time::timeScale(),
                play().marbleState,
                Shown("Canvas/PausePanel"),
                Shown("Canvas/BlackScreen_Touch"),
                audio->masterVolume(),
                audio->IsGroupMuted(eng::AudioGroup::Sound),
                audio->IsGroupMuted(eng::AudioGroup::Music)};
    }
    void StartLevel() {
        OpenLevel(2);
        Tap("Canvas/StartPanel/StartButton");
        ASSERT_EQ(play().marbleState, MarbleState::idle);
    }
    int Marbles() { return int(world().FindObjectsOfType<VelocityGrenade>().size()); }
};

TEST_F(Desktop, LosingTheWindowPausesTheLevelAsThePauseControlDoesUntilThePlayerResumes) {
    // The pause control's own pause, for comparison.
    Store({{"MusicInt", 0}});
    StartLevel();
    Tap("Canvas/BottomBar/PauseButton");
    // The same 0.3 seconds pass after each lost-window event below, so the snapshots are taken
    // equally long after their pauses.
    StepSeconds(0.3f);
    const PauseState byControl = Now();
    ASSERT_TRUE(byControl.panel);
    Tap("Canvas/PausePanel/ResumeButton");
    StepSeconds(0.5f);

    // Both events run in the same level, so the second round relies on the first having resumed it
    // fully.
    for (Uint8 lost : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(int(lost));
        ASSERT_FALSE(Shown("Canvas/PausePanel"));
        // Kept to show after the resume that the press cost no move, alongside the check that no
        // marble was fired.
        const int moves = play().movesNum;
        PushWindowEvent(lost);
        StepSeconds(0.3f);
        EXPECT_EQ(Now(), byControl) << "time, aiming, panels and sound as the pause control leaves them";
        // The pause has to remember the idle state, which is what the resume is expected to bring
        // back.
        EXPECT_EQ(world().FindObjectOfType<PauseScript>()->stateBeforePause(), MarbleState::idle);

        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        StepSeconds(1);
        EXPECT_TRUE(Shown("Canvas/PausePanel")) << "focus coming back leaves the level paused";
        EXPECT_EQ(eng::Time::timeScale(), 0.f);

        // The press that resumes fires nothing.
        Tap("Canvas/PausePanel/ResumeButton");
        StepSeconds(1);
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_EQ(play().marbleState, MarbleState::idle);
        EXPECT_EQ(Marbles(), 0);
        EXPECT_EQ(play().movesNum, moves);
    }
}

TEST_F(Desktop, OutsideALevelNothingPausesAndUnderAnAdThePauseWaitsForItsEnd) {
    LoadScene(kMenuScene);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    StepSeconds(0.5f);
    EXPECT_EQ(eng::Time::timeScale(), 1.f) << "the menu goes on";
    // Focus is given back before the level starts, so that the pause tested below can only come
    // from the second loss.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Step();

    // A rewarded ad holds the game itself; the pause comes once the ad has closed, focus still away.
    StartLevel();
    play().movesNum = 0;
    ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/GameOverPanel"); }, 10));
    const std::string& rewarded = FlowServices::Of(world()).settings().rewardedAdUnitId;
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady(rewarded); }, 120));
    ads().ScriptShows({ShowOutcome::Watch});
    Tap("Canvas/GameOverPanel/WatchVideoButton");
    ASSERT_NE(ads().shownPanel(), nullptr);
    // Focus goes away while the ad is up and is not given back, so the pause that follows has to
    // be remembered from this one event.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    StepSeconds(1);
    EXPECT_FALSE(Shown("Canvas/PausePanel")) << "no pause over the ad";
    ASSERT_TRUE(StepUntil([&] { return ads().shownPanel() == nullptr; }, 600));
    // The pause may take a frame or two after the ad has gone, as the reward has to be settled
    // first.
    Step(2);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(play().movesNum, 5) << "the ad's reward was paid before the pause";
}

// A whole notch is a wheel amount of 1, and a turn of the map uses up the gesture: further wheel
// events do nothing until the wheel has rested.
class MapWheel : public Desktop {
  protected:
    void OpenMap(int reached) {
        // Stored before the menu loads, so the map opens with this progress already in place.
        Store({{"ReachedLevel", reached}});
        LoadScene(kMenuScene);
        Tap("Canvas/Home/StartButton");
        StepSeconds(0.6f);
    }
    // Panels are numbered from 0, the same number their objects carry in the map's hierarchy.
    int PanelOnScreen() {
        return Find("Canvas/LevelPanel")->GetComponent<LevelSwiping>()->currentActiveLevelPanelNum;
    }
    // One notch (or a trackpad's part of one), then the frame that reads it.
    void Wheel(float x, float y) {
        PushWheel(x, y);
        Step();
    }
    void Rest() { StepSeconds(1); }  // the wheel rests and the panel's slide ends
    eng::ui::RectTransform* ListContent(int panel) {
        return Find("Canvas/LevelPanel/Map/Panel" + std::to_string(panel) + "/Viewport/Content")
            ->GetComponent<eng::ui::RectTransform>();
    }
};

TEST_F(MapWheel, ANotchTurnsOnePanelAndAFlingTurnsOnlyOne) {
    OpenMap(1);
    // The pointer has to be over the map, since what lies under it decides who gets the wheel.
    engine().MoveTo({270, 480});
    Step();
    ASSERT_EQ(PanelOnScreen(), 0);
    Wheel(0, -1);
    EXPECT_EQ(PanelOnScreen(), 1) << "down: the next panel";
    Wheel(0, -1);
    EXPECT_EQ(PanelOnScreen(), 1) << "the same gesture turns no further";
    Rest();
    Wheel(0, 1);
    EXPECT_EQ(PanelOnScreen(), 0) << "up: the previous panel";
    Rest();
    // The signs differ by axis: a positive x goes on to the next panel, a positive y goes back to
    // the previous one.
    Wheel(1, 0);
    EXPECT_EQ(PanelOnScreen(), 1) << "right: the next panel";
    Rest();
    // Two events of -0.4 add up to -0.8, short of a notch; the third brings the sum to -1.2 and
    // turns the panel.
    Wheel(0, -0.4f);
    Wheel(0, -0.4f);
    EXPECT_EQ(PanelOnScreen(), 1) << "a trackpad's fractions add up to a notch";
    Wheel(0, -0.4f);
    EXPECT_EQ(PanelOnScreen(), 2);
    Rest();
    // A fling: a second of wheel events, every frame.
    for (int frame = 0; frame < 60; ++frame)
        Wheel(0, -0.8f);
    // The fling adds up to 48 notches without a rest, yet the map moves only from panel 2 to 3.
    EXPECT_EQ(PanelOnScreen(), 3) << "a fling turns one panel, not all that are left";
    Rest();

    // A panel open over the map keeps the wheel from it.
    Tap("Canvas/Header/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsPanel"));
    // The pointer is put over the settings panel itself, so the wheel is aimed at what covers the
    // map.
    engine().MoveTo(
        Find("Canvas/SettingsPanel")->GetComponent<eng::ui::RectTransform>()->screenRect().center());
    Step();
    Wheel(0, -1);
    EXPECT_EQ(PanelOnScreen(), 3);
}

TEST_F(MapWheel, AListThatCanScrollTakesTheWheelFirstThenTheNextGestureTurnsThePanel) {
    OpenMap(56);
    // Gives the map time to come to rest on the panel for the reached level before its list is
    // measured.
    StepSeconds(3);
    ASSERT_EQ(PanelOnScreen(), 3);
    auto* content = ListContent(3);
    engine().MoveTo(Find("Canvas/LevelPanel/Map/Panel3/Viewport")
                        ->GetComponent<eng::ui::RectTransform>()
                        ->screenRect()
                        .center());
    Step();
    const float top = content->anchoredPosition().y;
    Wheel(0, -1);
    // The content's anchored y grows as the list scrolls down, because the content itself moves up
    // past its view.
    EXPECT_NEAR(content->anchoredPosition().y, top + 40, 0.01f) << "a notch down shows 40 units further down";
    EXPECT_EQ(PanelOnScreen(), 3);
    // Down to the list's end, a notch at a time, resting between them.
    float last = content->anchoredPosition().y;
    // Forty notches are only a cap; the loop normally ends when a notch no longer moves the list.
    for (int notch = 0; notch < 40; ++notch) {
        Wheel(0, -1);
        StepSeconds(0.3f);
        // This has to come before the panel check: the notch that finds the list at its end goes
        // to the map and has already turned it to panel 4. The 0.3-second rest makes that notch a
        // new gesture.
        if (content->anchoredPosition().y == last) break;
        last = content->anchoredPosition().y;
        ASSERT_EQ(PanelOnScreen(), 3) << "the list scrolls, the map stays";
    }
    EXPECT_GT(last, top + 40) << "the list is longer than its view";
    EXPECT_EQ(PanelOnScreen(), 4) << "at the list's end the wheel turns the panel";
    Rest();
    // The next panel's list starts at its top and cannot scroll up, so the notch passes straight
    // on to the map.
    Wheel(0, 1);
    EXPECT_EQ(PanelOnScreen(), 3) << "up, at the top of the next panel's list: back a panel";
}

}  // namespace
}  // namespace ps::test
