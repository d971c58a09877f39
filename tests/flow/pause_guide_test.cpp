// Pause, the sound settings and the guide.
#include "flow/pause_script.h"
#include "flow/scenes.h"
#include "flow/sound_settings.h"
#include "flow_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps::test {
namespace {

using Pause = FlowTest;
using Guide = FlowTest;

// Checks how the pause panel, the sound toggles and the guide share the play state, the time scale
// and the stored settings. Opening a level puts the marble in UiMode, and the start button moves
// it to idle, where a shot can be aimed. Pause and the guide lie over either state, so each test
// compares the state after closing them with the one before. Tests that need certain progress
// store it before opening the level, as the guide is decided from it.
TEST_F(Pause, ThePanelPopsInWhileTimeStandsStillAndResumeGivesBackTheStatePauseFound) {
    OpenLevel(2);
    Tap("Canvas/StartPanel/StartButton");
    ASSERT_EQ(play().marbleState, MarbleState::idle);
    Tap("Canvas/BottomBar/PauseButton");
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    auto* panel = Find("Canvas/PausePanel");
    StepSeconds(0.5f);
    EXPECT_NEAR(panel->transform().localScale().x, 1.f, 1e-3f) << "the pop-in ran on real time";
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
    Tap("Canvas/PausePanel/ResumeButton");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_EQ(play().marbleState, MarbleState::idle);
    // Time and state come back with the tap itself, but the panel gets half a second to go; the
    // state is read again afterwards to catch a late shot.
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::idle) << "the resume press fired no shot";
}

TEST_F(Pause, PausedOverTheStartPanelResumeKeepsAimingOff) {
    OpenLevel(2);
    // The start panel is still up, so the state to give back is UiMode; a resume that always set
    // idle would fail here.
    ASSERT_EQ(play().marbleState, MarbleState::UiMode);
    eng::Input::SetKey(eng::KeyCode::Escape, true);
    Step(2);
    // The key stays down until it is released here, so the two frames count as one press.
    eng::Input::SetKey(eng::KeyCode::Escape, false);
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    Tap("Canvas/PausePanel/ResumeButton");
    EXPECT_EQ(play().marbleState, MarbleState::UiMode);
}

TEST_F(Pause, TheTogglesFlipTheStoredSettingsMuteTheGroupAndShowTheStoredValues) {
    OpenLevel(2);
    // This pointer is used again after the menu loads, while the labels are looked up anew in each
    // scene.
    auto* audio = world().GetSystem<eng::AudioSystem>();
    Tap("Canvas/BottomBar/PauseButton");
    Step(2);
    auto* sound = Find("Canvas/PausePanel/SoundButton/Label")->GetComponent<eng::ui::Text>();
    EXPECT_EQ(sound->text, "Sound On");
    Tap("Canvas/PausePanel/SoundButton");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SoundInt", -1), 0);
    EXPECT_EQ(sound->text, "Sound Off");
    EXPECT_TRUE(audio->IsGroupMuted(eng::AudioGroup::Sound));
    Tap("Canvas/PausePanel/MusicButton");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("MusicInt", -1), 0);
    EXPECT_EQ(Find("Canvas/PausePanel/MusicButton/Label")->GetComponent<eng::ui::Text>()->text, "Music Off");
    EXPECT_TRUE(audio->IsGroupMuted(eng::AudioGroup::Music));
    Tap("Canvas/PausePanel/SoundButton");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SoundInt", -1), 1);
    EXPECT_EQ(sound->text, "Sound On");
    EXPECT_FALSE(audio->IsGroupMuted(eng::AudioGroup::Sound));
    EXPECT_TRUE(audio->IsGroupMuted(eng::AudioGroup::Music)) << "each setting has its own group";

    // A setting stored off mutes from the next scene's start, and the menu's panel shows it.
    Tap("Canvas/PausePanel/SoundButton");
    LoadScene(kMenuScene);
    Step(2);
    EXPECT_TRUE(audio->IsGroupMuted(eng::AudioGroup::Sound));
    Tap("Canvas/Header/SettingsButton");
    EXPECT_EQ(Find("Canvas/SettingsPanel/SoundButton/Label")->GetComponent<eng::ui::Text>()->text,
              "Sound Off");
    Tap("Canvas/SettingsPanel/SoundButton");
    EXPECT_FALSE(audio->IsGroupMuted(eng::AudioGroup::Sound));
}

TEST_F(Guide, LevelFourAtTheFrontierShowsItsTwoLinesOnceAndKeepsAimingOffOverTheStartPanel) {
    // The frontier: the stored wave is level 4's first.
    OpenLevel(4);
    // The wave is read from the opened level, so the test holds no number that a change to the
    // level data would break.
    int wave = LevelData::Instance(world())->level;
    // The fixture is restarted by hand so the guide meets a fresh world; wave is a plain int and
    // outlives it, and Store has to follow SetUp.
    TearDown();
    SetUp();
    Store({{"currentLevel", wave}, {"ReachedLevel", 4}});
    OpenLevel(4);
    ASSERT_TRUE(Shown("Canvas/GuidePanel"));
    auto* text = Find("Canvas/GuidePanel/Dialogue")->GetComponent<eng::ui::Text>();
    // A copy, because the same label is rewritten when the next line is shown.
    std::string line1 = text->text;
    EXPECT_TRUE(Shown("Canvas/GuidePanel/NextButton"));
    Tap("Canvas/GuidePanel/NextButton");
    EXPECT_NE(text->text, line1);
    EXPECT_FALSE(Shown("Canvas/GuidePanel/NextButton"));
    // The flag is already stored at the last line, before the guide is closed.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CalledNPC4", 0), 1);
    Tap("Canvas/GuidePanel/CloseButton");
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::UiMode) << "the start panel is still up";
    Tap("Canvas/StartPanel/StartButton");
    EXPECT_EQ(play().marbleState, MarbleState::idle);

    // A replay of level 4 shows nothing.
    LoadScene(kLevelScene);
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
}

TEST_F(Guide, BehindTheFrontierTheGuideStaysAwayAndStartClosesAnOpenGuide) {
    // Wave 200 and reached level 40 put the player well past level 4.
    Store({{"currentLevel", 200}, {"ReachedLevel", 40}});
    OpenLevel(4);
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CalledNPC4", 0), 0);

    TearDown();
    SetUp();
    OpenLevel(1);  // a new player is at level 1's first wave
    ASSERT_TRUE(Shown("Canvas/GuidePanel"));
    // Tapped with the guide still open: one press has to close it and also leave UiMode.
    Tap("Canvas/StartPanel/StartButton");
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
    EXPECT_EQ(play().marbleState, MarbleState::idle) << "not stuck in UiMode";
}

}  // namespace
}  // namespace ps::test
