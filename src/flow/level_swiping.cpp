#include "flow/level_swiping.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "progress/game_data.h"

namespace ps {
namespace {

// Both tables share one index and their bounds are inclusive, with no gap between panels: level 35
// is on panel 1, level 36 on panel 2.
constexpr int kPanelFirst[kMapPanels] = {1, 16, 36, 56, 86, 116};
constexpr int kPanelLast[kMapPanels] = {15, 35, 55, 85, 115, 145};

}  // namespace

int MapPanelOf(int level) {
    for (int p = 0; p < kMapPanels; ++p)
        if (level >= kPanelFirst[p] && level <= kPanelLast[p]) return p;
    return -1;
}
// The panel number is used as an index unchecked, so a -1 from `MapPanelOf` has to be ruled out
// before the call.
int MapPanelFirstLevel(int panel) {
    return kPanelFirst[panel];
}
int MapPanelLastLevel(int panel) {
    return kPanelLast[panel];
}

void LevelSwiping::Start() {
    // `waitTime` is also the running countdown, so its set value is saved here before `Update`
    // starts to lower it.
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
    // A panel a press, however short; holding a key does not repeat.
    if (targetCount == 0 && gameObject()->activeInHierarchy()) {
        if (eng::Input::GetKeyDown(eng::KeyCode::RightArrow)) SwipeLeft();
        if (eng::Input::GetKeyDown(eng::KeyCode::LeftArrow)) SwipeRight();
    }
    FollowWheel();
}

bool LevelSwiping::PointerOverMap() const {
    auto* ui = world().GetSystem<eng::ui::UiSystem>();
    if (ui == nullptr) return true;
    // A panel open over the map (settings, quit, the heart panel) keeps the wheel from it.
    eng::GameObject* hit = ui->Raycast(eng::Input::mousePosition().xy());
    // The object hit is usually a child of the map, so its parents are climbed until this object
    // turns up. Hitting nothing at all counts as the map too.
    for (eng::Transform* t = hit ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
        if (t->gameObject() == gameObject()) return true;
    return hit == nullptr;
}

void LevelSwiping::FollowWheel() {
    const eng::Vec2 raw = eng::Input::rawScrollDelta();
    if (raw == eng::Vec2{}) {
        wheelQuiet_ += eng::Time::unscaledDeltaTime();
        // Only a full rest ends the gesture; shorter gaps keep both the gathered fractions and the
        // turned flag.
        if (wheelQuiet_ >= wheelRestSeconds) {
            wheelTurned_ = false;
            wheelNotches_ = 0;
        }
        return;
    }
    wheelQuiet_ = 0;
    const eng::Vec2 wheel = eng::Input::mouseScrollDelta();
    // A list scrolled with this gesture: the rest of it is the list's, even past the list's end.
    if (wheel == eng::Vec2{}) wheelTurned_ = true;
    if (wheelTurned_ || targetCount > 0 || !gameObject()->activeInHierarchy() || !PointerOverMap()) return;
    // Down (towards the player) or right is the next panel; the larger of the two axes decides.
    wheelNotches_ += std::abs(wheel.x) > std::abs(wheel.y) ? wheel.x : -wheel.y;
    // Fractions add up to a whole notch before a turn: three downward moves of 0.4 give 0.4, 0.8
    // and 1.2, so the third one turns the panel.
    if (std::abs(wheelNotches_) < 1) return;
    if (wheelNotches_ > 0)
        SwipeLeft();
    else
        SwipeRight();
    // Set even when the map was already at its end and did not move, so the gesture is spent
    // either way.
    wheelTurned_ = true;
    wheelNotches_ = 0;
}

void LevelSwiping::Fire(int panel, const char* trigger) {
    // A panel that is missing or has no animator is skipped quietly, while the caller's panel
    // number still moves on.
    if (panel < 0 || std::size_t(panel) >= levelPanels.size()) return;
    if (eng::GameObject* o = levelPanels[std::size_t(panel)].get())
        if (auto* anim = o->GetComponent<eng::Animator>()) anim->SetTrigger(trigger);
}

void LevelSwiping::SwipeLeft() {
    // The limit is 4: from panel 4 the map can still go to 5, and at 5 it returns before either
    // trigger fires.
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
    // A panel with no tint of its own keeps the arrows' previous colour.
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
