#include "flow/level_swiping.h"

#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "progress/game_data.h"

namespace ps {
namespace {

constexpr int kPanelFirst[kMapPanels] = {1, 16, 36, 56, 86, 116};
constexpr int kPanelLast[kMapPanels] = {15, 35, 55, 85, 115, 145};

}  // namespace

int MapPanelOf(int level) {
    for (int p = 0; p < kMapPanels; ++p)
        if (level >= kPanelFirst[p] && level <= kPanelLast[p]) return p;
    return -1;
}
int MapPanelFirstLevel(int panel) {
    return kPanelFirst[panel];
}
int MapPanelLastLevel(int panel) {
    return kPanelLast[panel];
}

void LevelSwiping::Start() {
    waitTimeDefault_ = waitTime;
    currentActiveLevel = eng::PlayerPrefs::GetInt(GameData::kReachedLevelKey, 1);
    currentActiveLevelPanelNum = 0;
    canLoad = true;
    if (int panel = MapPanelOf(currentActiveLevel); panel >= 0) targetCount = panel;
    SetArrowMaterial();
}

void LevelSwiping::Update() {
    if (canLoad && targetCount > 0) {
        canLoad = false;
        targetCount -= 1;
        SwipeLeft();
        return;
    }
    // The same wait holds the next automatic slide and spaces out the slides made with the keys.
    waitTime -= eng::Time::unscaledDeltaTime();
    if (waitTime <= 0) {
        canLoad = true;
        waitTime = waitTimeDefault_;
    }
    const bool right = eng::Input::GetKey(eng::KeyCode::RightArrow);
    const bool left = eng::Input::GetKey(eng::KeyCode::LeftArrow);
    if (targetCount == 0 && gameObject()->activeInHierarchy()) {
        if (right && !rightHeld_) SwipeLeft();
        if (left && !leftHeld_) SwipeRight();
    }
    rightHeld_ = right;
    leftHeld_ = left;
}

void LevelSwiping::Fire(int panel, const char* trigger) {
    if (panel < 0 || std::size_t(panel) >= levelPanels.size()) return;
    if (eng::GameObject* o = levelPanels[std::size_t(panel)].get())
        if (auto* anim = o->GetComponent<eng::Animator>()) anim->SetTrigger(trigger);
}

void LevelSwiping::SwipeLeft() {
    if (currentActiveLevelPanelNum > kMapPanels - 2) return;
    Fire(currentActiveLevelPanelNum, "LeftOut");
    currentActiveLevelPanelNum = std::min(currentActiveLevelPanelNum + 1, kMapPanels - 1);
    Fire(currentActiveLevelPanelNum, "LeftIn");
    SetArrowMaterial();
}

void LevelSwiping::SwipeRight() {
    if (currentActiveLevelPanelNum <= 0) return;
    Fire(currentActiveLevelPanelNum, "RightOut");
    currentActiveLevelPanelNum = std::max(currentActiveLevelPanelNum - 1, 0);
    Fire(currentActiveLevelPanelNum, "RightIn");
    SetArrowMaterial();
}

void LevelSwiping::SetArrowMaterial() {
    if (std::size_t(currentActiveLevelPanelNum) >= arrowMaterials.size()) return;
    eng::Color tint = arrowMaterials[std::size_t(currentActiveLevelPanelNum)];
    for (auto* arrow : {leftArrowKey.get(), rightArrowKey.get()})
        if (arrow != nullptr) arrow->normalColor = tint;
}

void LevelSwiping::DisableArrowKeysGO() {
    for (auto* arrow : {leftArrowKey.get(), rightArrowKey.get()})
        if (arrow != nullptr) arrow->interactable = false;
}

}  // namespace ps
