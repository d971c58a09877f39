/*
 * Each exit first asks `leaving()`, then sets what the next scene is to find, pays a heart where
 * one is due, and hands the target scene to `change_`. Several exits load the same menu scene and
 * differ in the `currentScene` they leave in LevelData. Once a change is under way, a further
 * press on an exit neither alters that state nor costs another heart.
 */
#include "flow/level_exits.h"

#include "flow/scenes.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/main_game_data.h"
#include "rules/play_state.h"

namespace ps {

void LevelExits::Start() {
    gm_ = world().FindObjectOfType<GameManager>();
}

bool LevelExits::HeartForLevel() {
    if (MayEnterLevel(StoredProgress(world()))) return true;
    ShowHeartPanel();
    return false;
}

void LevelExits::ShowHeartPanel() {
    if (eng::GameObject* panel = heartPanel.get()) panel->SetActive(true);
}

void LevelExits::SpendHeart() {
    if (GameData* data = GameData::gameInstance(world())) data->SpendHeart();
}

void LevelExits::LoadAsynchronously(std::int32_t targetLevel) {
    change_.Begin(*this, loadScreenAnim.get(), targetLevel);
}

void LevelExits::MenuScene() {
    if (leaving()) return;
    eng::Time::SetTimeScale(1);
    SpendHeart();
    LoadAsynchronously(kMenuScene);
}

// `leaving()` is tested first, so the heart panel does not open during a change. The heart is
// checked before it is spent, and a refusal leaves the time scale alone.
void LevelExits::ReplayButton() {
    if (leaving() || !HeartForLevel()) return;
    eng::Time::SetTimeScale(1);
    SpendHeart();
    LoadAsynchronously(kLevelScene);
}

void LevelExits::LoadLevel() {
    if (leaving()) return;
    PlayState::Of(world()).isMatchStarted = false;
    if (LevelData* data = LevelData::Instance(world())) data->level = 0;
    if (GameData* data = GameData::gameInstance(world())) {
        data->SpendHeart();
        data->SaveData();
    }
    LoadAsynchronously(kMenuScene);
}

// The menu scene is loaded with `currentScene` set to LevelScene, and no heart is spent.
void LevelExits::ResetLevel() {
    if (leaving()) return;
    if (LevelData* data = LevelData::Instance(world())) data->currentScene = CurrentScene::LevelScene;
    PlayState::Of(world()).isMatchStarted = false;
    if (GameManager* gm = gm_.get()) gm->RandomAssignedGrenades();
    PlayState::Of(world()).matchHasEnded = false;
    LoadAsynchronously(kMenuScene);
}

void LevelExits::TransitionToRelicScene() {
    if (leaving()) return;
    if (LevelData* data = LevelData::Instance(world())) data->currentScene = CurrentScene::RelicScene;
    PlayState::Of(world()).isMatchStarted = false;
    PlayState::Of(world()).matchHasEnded = false;
    LoadAsynchronously(kMenuScene);
}

void LevelExits::StoreScene() {
    if (leaving()) return;
    if (LevelData* data = LevelData::Instance(world())) data->currentScene = CurrentScene::StoreScene;
    PlayState::Of(world()).isMatchStarted = false;
    PlayState::Of(world()).matchHasEnded = false;
    eng::Time::SetTimeScale(1);
    LoadAsynchronously(kStoreScene);
}

// Without LevelData nothing happens. From level 4 the next is 5; from `kLastMapLevel` it is one
// too many and goes to the menu. That way runs through MenuScene, which spends a heart without
// asking whether one is left. Otherwise OpenLevel decides, and the heart is paid only once it
// answers Opened; on NoHeart the player stays here with the heart panel shown.
void LevelExits::NextLevel() {
    if (leaving()) return;
    LevelData* data = LevelData::Instance(world());
    if (data == nullptr) return;
    // The daily challenge is one level a day: its next is the menu.
    int next = data->currentSelectedLevel + 1;
    if (data->isDailyChallenge || next > kLastMapLevel) return MenuScene();
    switch (data->OpenLevel(next, LevelEntry::ByPlayer, StoredProgress(world()))) {
        case LevelOpening::NoSuchLevel:
            return MenuScene();
        case LevelOpening::NoHeart:
            return ShowHeartPanel();
        case LevelOpening::Opened:
            break;
    }
    eng::Time::SetTimeScale(1);
    SpendHeart();
    LoadAsynchronously(kLevelScene);
}

}  // namespace ps
