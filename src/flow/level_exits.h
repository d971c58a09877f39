// The ways out of the level scene, each behind the closing curtain (see scene_change.h): to the menu,
// a replay and the next level spend a heart; to the level map, the relic area and the store spend none.
//
// Hearts never go below 0. A replay or a next level with no heart left opens `heartPanel` instead of
// loading (entering a level needs a heart, as on the map). Only the first exit taken loads.
#pragma once

#include <cstdint>
#include <tuple>

#include "flow/scene_change.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {
class Animator;
}

namespace ps {

class GameManager;

class LevelExits : public eng::Component {
  public:
    eng::Ref<eng::Animator> loadScreenAnim;
    eng::Ref<eng::GameObject> heartPanel;
    static constexpr auto fields = std::tuple{eng::Field{"loadScreenAnim", &LevelExits::loadScreenAnim},
                                              eng::Field{"heartPanel", &LevelExits::heartPanel}};

    void Start() override;
    void MenuScene();
    void ReplayButton();
    void LoadLevel();
    void ResetLevel();
    void TransitionToRelicScene();
    // To the store, where hearts are bought (the heart panel's way out); its back control leads to the menu.
    void StoreScene();
    // On to the level after the one just played (a heart, as a replay); from the daily challenge and
    // the map's last level, the menu.
    void NextLevel();
    void LoadAsynchronously(std::int32_t targetLevel);
    bool leaving() const { return change_.underWay(); }

    static constexpr auto operations =
        std::tuple{eng::Operation{"MenuScene", &LevelExits::MenuScene},
                   eng::Operation{"ReplayButton", &LevelExits::ReplayButton},
                   eng::Operation{"LoadLevel", &LevelExits::LoadLevel},
                   eng::Operation{"ResetLevel", &LevelExits::ResetLevel},
                   eng::Operation{"TransitionToRelicScene", &LevelExits::TransitionToRelicScene},
                   eng::Operation{"StoreScene", &LevelExits::StoreScene},
                   eng::Operation{"NextLevel", &LevelExits::NextLevel},
                   eng::Operation{"LoadAsynchronously", &LevelExits::LoadAsynchronously}};

  private:
    // A level needs a heart to be entered; false (and the heart panel shown) when none is left.
    bool HeartForLevel();
    void ShowHeartPanel();
    // Pays the heart of a level left (GameData's rule: never below 0, the hearts stored alone).
    void SpendHeart();
    eng::Ref<GameManager> gm_;
    SceneChange change_;
};

}  // namespace ps
