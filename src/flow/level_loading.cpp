/*
 * Runs the menu: it picks the view to open on, answers the buttons and the back key, and carries a
 * chosen level through to the scene change. Start reads LevelData to pick the area and fills in
 * the header figures. A level press goes through DetermineLevel, which asks LevelData to open the
 * level, starts the exit animations and leaves a coroutine to call DelayLevelLoading after a wait.
 * The area buttons load nothing themselves; they write currentScene in LevelData, which Start
 * reads.
 */
#include "flow/level_loading.h"

#include "flow/flow_services.h"
#include "flow/scenes.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/main_game_data.h"
#include "sound/cues.h"

namespace ps {
namespace {

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

void Trigger(eng::Animator* anim, const char* name) {
    if (anim != nullptr) anim->SetTrigger(name);
}

// Null references count as hidden and an empty list gives false, so a menu with no relic objects
// falls through to the quit panel on the back key.
bool AnyShown(const std::vector<eng::Ref<eng::GameObject>>& objects) {
    for (const auto& o : objects)
        if (o && o->activeInHierarchy()) return true;
    return false;
}

}  // namespace

void LevelLoading::Awake() {
    world().Slot<LevelLoading>() = this;
    // A flag that was never saved reads as 0, so the panel also shows on an empty store.
    if (eng::PlayerPrefs::GetInt(GameData::kFirstSaveKey, 0) == 0) Show(npcPanel, true);
}

void LevelLoading::Start() {
    LevelData* data = LevelData::Instance(world());
    // DailyChallengeClicked sets this flag; clearing it here keeps an earlier daily choice from
    // carrying over into this menu.
    if (data != nullptr) data->isDailyChallenge = false;
    UpdateText();
    if (data != nullptr && data->currentScene == CurrentScene::RelicScene) {
        for (auto& o : objectsToDisable)
            Show(o, false);
        for (auto& o : objectsToEnable)
            Show(o, true);
    } else if (data != nullptr) {
        data->currentScene = CurrentScene::LevelScene;
    }
}

void LevelLoading::Update() {
    // A press of this frame, however short; a key still held from the screen before is no press.
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) {
        // One press undoes one layer: each later step checks this flag, so closing a panel leaves
        // the map open beneath it.
        bool closed = false;
        for (auto& panel : backClosesPanels) {
            if (eng::GameObject* p = panel.get(); p != nullptr && p->activeInHierarchy()) {
                p->SetActive(false);
                Show(backdrop, false);
                closed = true;
                break;
            }
        }
        // Back from the map is the map's own back control: the start screen again.
        if (eng::GameObject* map = levelPanel.get(); !closed && map != nullptr && map->activeSelf()) {
            map->SetActive(false);
            if (eng::ui::Image* b = startButton.get()) b->gameObject()->SetActive(true);
            closed = true;
        }
        // Back from the area the menu opened on (the relic area): the start screen again.
        if (!closed && AnyShown(objectsToEnable)) {
            for (auto& o : objectsToEnable)
                Show(o, false);
            if (eng::ui::Image* b = startButton.get()) b->gameObject()->SetActive(true);
            // Without this, currentScene would stay RelicScene and a Start that reads it would
            // open the relic area again.
            LevelButtonClicked();
            closed = true;
        }
        if (!closed) Show(quitPanel, true);
    }
}

void LevelLoading::StartButton() {
    if (eng::ui::Image* b = startButton.get()) b->gameObject()->SetActive(false);
    Show(levelPanel, true);
    Show(relicButton, true);
}

void LevelLoading::DetermineLevel(std::int32_t buttonLevel) {
    if (levelChosen_) return;
    LevelData* data = LevelData::Instance(world());
    if (data == nullptr) return;
    // Both refusals return before levelChosen_ is set, so the menu goes on accepting level presses
    // after them.
    switch (data->OpenLevel(buttonLevel, LevelEntry::ByPlayer, StoredProgress(world()))) {
        case LevelOpening::NoSuchLevel:
            return;
        case LevelOpening::NoHeart:
            Show(heartResetPanel, true);
            return;
        case LevelOpening::Opened:
            break;
    }
    // Nothing in this class sets it back, so one component accepts one level;
    // LevelUnlockSystem::UpdateText reads it to ignore further presses as well.
    levelChosen_ = true;

    if (auto* ui = world().GetSystem<eng::ui::UiSystem>())
        if (eng::GameObject* pressed = ui->currentSelected())
            Trigger(pressed->GetComponent<eng::Animator>(), "OnClick");
    if (eng::GameObject* indicator = currentLevelIndicator.get())
        Trigger(indicator->GetComponent<eng::Animator>(), "OnClick");
    for (auto& a : bottomButtonAnims)
        Trigger(a.get(), "OnRemove");
    for (auto& a : topPanelAnims)
        Trigger(a.get(), "OnRemove");
    StartCoroutine(LoadAfterButtonAnimation());
}

eng::Routine LevelLoading::LoadAfterButtonAnimation() {
    // Real time, so the wait ends even if the game's time scale is zero.
    co_await eng::WaitForSecondsRealtime{buttonAnimationSeconds};
    DelayLevelLoading();
}

void LevelLoading::DelayLevelLoading() {
    change_.Begin(*this, loadScreenAnim.get(), kLevelScene);
}

void LevelLoading::LoadSubLevelCount(std::int32_t sceneSubLevelCount) {
    if (MayEnterLevel(StoredProgress(world())))
        if (LevelData* data = LevelData::Instance(world())) data->subLevelCount = sceneSubLevelCount;
}

// Hands the number straight to the world as the scene to load, with neither the button wait nor
// the curtain of DetermineLevel's route.
void LevelLoading::LoadScene(std::int32_t level) {
    world().LoadScene(level);
}

void LevelLoading::DailyChallengeClicked() {
    if (eng::GameObject* b = dailyChallengeButton.get()) Trigger(b->GetComponent<eng::Animator>(), "OnClick");
    if (LevelData* data = LevelData::Instance(world())) data->isDailyChallenge = true;
}

void LevelLoading::LevelButtonClicked() {
    if (LevelData* d = LevelData::Instance(world())) d->currentScene = CurrentScene::LevelScene;
}
void LevelLoading::AchievementButtonClicked() {
    if (LevelData* d = LevelData::Instance(world())) d->currentScene = CurrentScene::AchievementScene;
}
void LevelLoading::StoreButtonClicked() {
    if (LevelData* d = LevelData::Instance(world())) d->currentScene = CurrentScene::StoreScene;
}
void LevelLoading::RelicButtonClicked() {
    if (LevelData* d = LevelData::Instance(world())) d->currentScene = CurrentScene::RelicScene;
}

void LevelLoading::ButtonClickSound() {
    PlayCue(world(), "UI Sound 2");
}

// The texts are a snapshot: nothing here follows the stored counts, so this must be called again
// after coins, boosters or hearts change. With no stored progress the old texts stay.
void LevelLoading::UpdateText() {
    MainGameData* stored = StoredProgress(world());
    if (stored == nullptr) return;
    if (eng::ui::Text* t = coinText.get()) t->text = std::to_string(stored->coinCount);
    if (eng::ui::Text* t = timeBoosterText.get()) t->text = std::to_string(stored->timeBoosterCount);
    if (eng::ui::Text* t = heartText.get()) t->text = std::to_string(stored->heartCount);
}

void LevelLoading::QuitButton() {
    if (FlowServices* services = FlowServices::Find(world())) services->RequestQuit();
}

}  // namespace ps
