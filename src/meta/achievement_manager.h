// AchievementManager: builds the achievements list from its goals (content/Achievements/Achievements.json)
// each time the list is shown, so it always reflects the record, and pays a goal's time boosters once.
//
// Entry template children, by index: 0 title, 1 description, 3 goal image, 5 reward image, 6 progress
// slider, 7 progress text, 8 claim button (2 and 4 are decoration).
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "meta/achievements.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace ps {

class AchievementManager : public eng::Behaviour {
  public:
    static constexpr std::string_view kClaimKey = "Achievements";

    eng::Ref<eng::GameObject> achievementPrefab;
    std::vector<Achievements> achievementsDataBase;
    eng::Ref<eng::GameObject> achievementBoxFX;
    eng::Ref<eng::GameObject> achievementBlackScreen;
    eng::Ref<eng::ui::Text> achievementRewardText;
    // The goals file, relative to the content folder; empty keeps the goals set on the object.
    std::string goalsFile = "Achievements/Achievements.json";
    static constexpr auto fields =
        std::tuple{eng::Field{"achievementPrefab", &AchievementManager::achievementPrefab},
                   eng::Field{"achievementsDataBase", &AchievementManager::achievementsDataBase},
                   eng::Field{"achievementBoxFX", &AchievementManager::achievementBoxFX},
                   eng::Field{"achievementBlackScreen", &AchievementManager::achievementBlackScreen},
                   eng::Field{"achievementRewardText", &AchievementManager::achievementRewardText},
                   eng::Field{"goalsFile", &AchievementManager::goalsFile}};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void LoadLevel();
    static constexpr auto operations =
        std::tuple{eng::Operation{"LoadLevel", &AchievementManager::LoadLevel}};

    void RecieveReward(const Achievements& achieve, eng::GameObject& achieveGO, int i);
    // The key a goal's claim is stored under.
    static std::string ClaimKey(const Achievements& goal, int index);

  private:
    void Build();
    void Evaluate(const Achievements& goal, int index, eng::GameObject& entry);
    // Goals that cannot be measured (a target of 0 or less) or share an id are left out with an error.
    void CheckGoals();
    bool buildPending_ = false;
};

}  // namespace ps
