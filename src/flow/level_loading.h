// The menu: its header figures, the start button, the choice of a level (the heart gate, the level
// tables' parameters into LevelData, the curtain), the menu areas, and the quit panel on the back key.
//
// A level press while a level is already on its way changes nothing: a double tap loads once. A level
// the tables resolve (daily levels past the tables included, see rules/level_tables.h) opens; one they
// do not resolve does nothing.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "flow/scene_change.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace eng {
class Animator;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace ps {

class LevelLoading : public eng::Component {
  public:
    // The menu of a world while it is open: the latest copy.
    static LevelLoading* instance(const eng::World& world) { return world.SlotValue<LevelLoading>(); }

    eng::Ref<eng::ui::Image> startButton;
    eng::Ref<eng::GameObject> heartResetPanel;
    eng::Ref<eng::GameObject> levelPanel;
    eng::Ref<eng::GameObject> relicButton;
    eng::Ref<eng::GameObject> dailyChallengeButton;
    eng::Ref<eng::GameObject> currentLevelIndicator;
    eng::Ref<eng::GameObject> npcPanel;
    eng::Ref<eng::ui::Text> coinText;
    eng::Ref<eng::ui::Text> timeBoosterText;
    eng::Ref<eng::ui::Text> heartText;
    eng::Ref<eng::Animator> loadScreenAnim;
    eng::Ref<eng::GameObject> quitPanel;
    std::vector<eng::Ref<eng::Animator>> bottomButtonAnims;
    std::vector<eng::Ref<eng::Animator>> topPanelAnims;
    std::vector<eng::Ref<eng::GameObject>> objectsToDisable;
    std::vector<eng::Ref<eng::GameObject>> objectsToEnable;
    float buttonAnimationSeconds = 0.5f;
    // The back key closes the first of these that is open (and the backdrop behind it), else leaves the
    // map or the relic area for the start screen, else asks to quit.
    std::vector<eng::Ref<eng::GameObject>> backClosesPanels;
    eng::Ref<eng::GameObject> backdrop;
    static constexpr auto fields =
        std::tuple{eng::Field{"startButton", &LevelLoading::startButton},
                   eng::Field{"heartResetPanel", &LevelLoading::heartResetPanel},
                   eng::Field{"levelPanel", &LevelLoading::levelPanel},
                   eng::Field{"relicButton", &LevelLoading::relicButton},
                   eng::Field{"dailyChallengeButton", &LevelLoading::dailyChallengeButton},
                   eng::Field{"currentLevelIndicator", &LevelLoading::currentLevelIndicator},
                   eng::Field{"npcPanel", &LevelLoading::npcPanel},
                   eng::Field{"coinText", &LevelLoading::coinText},
                   eng::Field{"timeBoosterText", &LevelLoading::timeBoosterText},
                   eng::Field{"heartText", &LevelLoading::heartText},
                   eng::Field{"loadScreenAnim", &LevelLoading::loadScreenAnim},
                   eng::Field{"quitPanel", &LevelLoading::quitPanel},
                   eng::Field{"bottomButtonAnims", &LevelLoading::bottomButtonAnims},
                   eng::Field{"topPanelAnims", &LevelLoading::topPanelAnims},
                   eng::Field{"objectsToDisable", &LevelLoading::objectsToDisable},
                   eng::Field{"objectsToEnable", &LevelLoading::objectsToEnable},
                   eng::Field{"buttonAnimationSeconds", &LevelLoading::buttonAnimationSeconds},
                   eng::Field{"backClosesPanels", &LevelLoading::backClosesPanels},
                   eng::Field{"backdrop", &LevelLoading::backdrop}};

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartButton();
    void DetermineLevel(std::int32_t buttonLevel);
    void DelayLevelLoading();
    void LoadSubLevelCount(std::int32_t sceneSubLevelCount);
    void LoadScene(std::int32_t level);
    void DailyChallengeClicked();
    void LevelButtonClicked();
    void AchievementButtonClicked();
    void StoreButtonClicked();
    void RelicButtonClicked();
    void ButtonClickSound();
    void UpdateText();
    void QuitButton();
    // A level is on its way (between an accepted press and the scene load).
    bool levelChosen() const { return levelChosen_; }

    static constexpr auto operations =
        std::tuple{eng::Operation{"StartButton", &LevelLoading::StartButton},
                   eng::Operation{"DetermineLevel", &LevelLoading::DetermineLevel},
                   eng::Operation{"DelayLevelLoading", &LevelLoading::DelayLevelLoading},
                   eng::Operation{"LoadSubLevelCount", &LevelLoading::LoadSubLevelCount},
                   eng::Operation{"LoadScene", &LevelLoading::LoadScene},
                   eng::Operation{"DailyChallengeClicked", &LevelLoading::DailyChallengeClicked},
                   eng::Operation{"LevelButtonClicked", &LevelLoading::LevelButtonClicked},
                   eng::Operation{"AchievementButtonClicked", &LevelLoading::AchievementButtonClicked},
                   eng::Operation{"StoreButtonClicked", &LevelLoading::StoreButtonClicked},
                   eng::Operation{"RelicButtonClicked", &LevelLoading::RelicButtonClicked},
                   eng::Operation{"ButtonClickSound", &LevelLoading::ButtonClickSound},
                   eng::Operation{"UpdateText", &LevelLoading::UpdateText},
                   eng::Operation{"QuitButton", &LevelLoading::QuitButton}};

  private:
    eng::Routine LoadAfterButtonAnimation();
    SceneChange change_;
    bool levelChosen_ = false;
};

}  // namespace ps
