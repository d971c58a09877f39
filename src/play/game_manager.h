// The level controller: one level run in the level scene, and the play counters the whole field shares.
//
// Two rules of our own, where the relic table runs out:
//  - Once the last relic of the table is complete, the stored relic number points past the table. A wave
//    cleared at the frontier then earns no relic piece: no piece display, no "Relic Reward", no progress,
//    `piecesCollected` and the relic fills unchanged; the brick statistics are still booked. The same holds
//    on the daily path when its relic number is outside the table.
//  - The out-of-moves relic bar shows a full bar when there is no relic left to build, and never divides by
//    a relic's `NumberOfLevels` unless it is above 0 (an empty bar otherwise).
//
// Marbles in flight are the shown marbles not yet taken out of play. A marble the landing floor took in
// this frame stays in the scene until the frame ends, but counting it would set the state back to wait
// right after a turn closed on the spot (a one-marble shot, or two marbles landing in the same step), and
// nothing would ever release it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace eng {
class Animator;
class SpriteRenderer;
namespace ui {
class Text;
class Image;
class Button;
}  // namespace ui
}  // namespace eng

namespace ps {

class TrajectoryScript;
class LevelLoader;
struct DataBase;

class GameManager : public eng::Behaviour {
  public:
    // --- shared play counters. They live for the whole application; the level start resets part of them.
    static inline std::int32_t movesNum = 0;
    static inline std::int32_t currentMarbleHitCount = 0;
    static inline std::int32_t blockNum = 0;
    static inline bool isMatchStarted = false;
    static inline bool canGenerate = false;
    static inline bool canHammer = false;
    static inline std::int32_t coinNum = 0;
    static inline std::int32_t currentLevelCoinNum = 0;
    static inline std::int32_t projectedMarbleCount = 3;
    static inline std::int32_t marblesToIncrease = 0;
    static inline bool isMovesRewardVideo = false;
    static inline bool isDoubleCoinRewardVideo = false;
    static inline bool canEnableGameOverPanel = false;
    static inline bool canStartSearching = true;
    static inline bool matchHasEnded = false;
    // Ammunition: volleys left in the current wave for colour 0 to 3.
    static inline std::int32_t redClicked = 0;
    static inline std::int32_t blueClicked = 0;
    static inline std::int32_t yellowClicked = 0;
    static inline std::int32_t greenClicked = 0;
    // Per-wave statistics, booked when a wave is cleared.
    static inline std::int32_t _brokenBricksCount = 0;
    static inline std::int32_t _brokenBreakableRocksCount = 0;
    static inline std::int32_t _rainbowMarbleUsedCount = 0;
    static inline std::int32_t _xRayUsedCount = 0;
    static inline std::int32_t _bombUsedCount = 0;
    static inline std::int32_t _hammerUsedCount = 0;

    // Puts every static field back to its class default (a fresh application), for tests and tools.
    static void RestoreClassDefaults() {
        movesNum = 0, currentMarbleHitCount = 0, blockNum = 0;
        isMatchStarted = false, canGenerate = false, canHammer = false;
        coinNum = 0, currentLevelCoinNum = 0, projectedMarbleCount = 3, marblesToIncrease = 0;
        isMovesRewardVideo = false, isDoubleCoinRewardVideo = false, canEnableGameOverPanel = false;
        canStartSearching = true, matchHasEnded = false;
        redClicked = 0, blueClicked = 0, yellowClicked = 0, greenClicked = 0;
        _brokenBricksCount = 0, _brokenBreakableRocksCount = 0, _rainbowMarbleUsedCount = 0;
        _xRayUsedCount = 0, _bombUsedCount = 0, _hammerUsedCount = 0;
    }
    // The ammunition counter of colour 0 to 3; null for any other index.
    static std::int32_t* Ammunition(int colour);

    // --- editor-set
    std::int32_t minGrenades = 1;
    std::int32_t maxGrenades = 5;  // exclusive
    float waitTimeForPentamino = 2.0f;
    eng::Ref<eng::ui::Text> movesText;
    eng::Ref<eng::ui::Text> coinText;
    eng::Ref<eng::GameObject> cubeContainer;
    eng::Ref<eng::Animator> playerAnim;
    eng::Ref<eng::SpriteRenderer> mainGameBG;
    std::vector<eng::Ref<eng::ui::Image>> weavesArrows;
    eng::Sprite activeWeaveSprite;
    std::vector<eng::Ref<eng::ui::Text>> powerCountTexts;  // hammer, x-ray, bomb, rainbow
    eng::Ref<eng::GameObject> subLevelFX;                  // template
    eng::Ref<eng::GameObject> LevelCompletionPentaminoGO;
    eng::Ref<eng::GameObject> gameFinishFX;
    eng::Ref<eng::GameObject> winBonusImageGO;
    eng::Ref<eng::GameObject> pausePanel;
    eng::Ref<eng::GameObject> gameOverPanel;
    eng::Ref<eng::GameObject> loosingGamePanel;
    eng::Ref<eng::GameObject> happyProImage;
    eng::Ref<eng::GameObject> blackScreen_Touch;
    eng::Ref<eng::GameObject> blackScreen_UnTouch;
    eng::Ref<eng::ui::Image> gameOverRelicProgressImage;
    eng::Ref<eng::ui::Image> nextPanelRelicProgressImage;
    std::vector<eng::Ref<eng::ui::Button>> startUpPanelButtons;
    eng::Ref<eng::ui::Button> watchVideoButton;
    eng::Ref<eng::ui::Button> recieveRewardButton;
    eng::Ref<eng::GameObject> _DoubleCoinButton;
    std::vector<eng::Ref<eng::GameObject>> fxGO;  // effect templates by id
    // Level end (shown now; its count-up comes with the level-end panel's own behaviour).
    eng::Ref<eng::GameObject> NextLevelPanel;
    eng::Ref<eng::GameObject> angryProImage;

    static constexpr auto fields =
        std::tuple{eng::Field{"minGrenades", &GameManager::minGrenades},
                   eng::Field{"maxGrenades", &GameManager::maxGrenades},
                   eng::Field{"waitTimeForPentamino", &GameManager::waitTimeForPentamino},
                   eng::Field{"movesText", &GameManager::movesText},
                   eng::Field{"coinText", &GameManager::coinText},
                   eng::Field{"cubeContainer", &GameManager::cubeContainer},
                   eng::Field{"playerAnim", &GameManager::playerAnim},
                   eng::Field{"mainGameBG", &GameManager::mainGameBG},
                   eng::Field{"weavesArrows", &GameManager::weavesArrows},
                   eng::Field{"activeWeaveSprite", &GameManager::activeWeaveSprite},
                   eng::Field{"powerCountTexts", &GameManager::powerCountTexts},
                   eng::Field{"subLevelFX", &GameManager::subLevelFX},
                   eng::Field{"LevelCompletionPentaminoGO", &GameManager::LevelCompletionPentaminoGO},
                   eng::Field{"gameFinishFX", &GameManager::gameFinishFX},
                   eng::Field{"winBonusImageGO", &GameManager::winBonusImageGO},
                   eng::Field{"pausePanel", &GameManager::pausePanel},
                   eng::Field{"gameOverPanel", &GameManager::gameOverPanel},
                   eng::Field{"loosingGamePanel", &GameManager::loosingGamePanel},
                   eng::Field{"happyProImage", &GameManager::happyProImage},
                   eng::Field{"blackScreen_Touch", &GameManager::blackScreen_Touch},
                   eng::Field{"blackScreen_UnTouch", &GameManager::blackScreen_UnTouch},
                   eng::Field{"gameOverRelicProgressImage", &GameManager::gameOverRelicProgressImage},
                   eng::Field{"nextPanelRelicProgressImage", &GameManager::nextPanelRelicProgressImage},
                   eng::Field{"startUpPanelButtons", &GameManager::startUpPanelButtons},
                   eng::Field{"watchVideoButton", &GameManager::watchVideoButton},
                   eng::Field{"recieveRewardButton", &GameManager::recieveRewardButton},
                   eng::Field{"_DoubleCoinButton", &GameManager::_DoubleCoinButton},
                   eng::Field{"fxGO", &GameManager::fxGO},
                   eng::Field{"NextLevelPanel", &GameManager::NextLevelPanel},
                   eng::Field{"angryProImage", &GameManager::angryProImage}};

    // --- run state (fresh with every level run)
    float waitTimeDeduction = 0;
    std::int32_t currentLevel = 0;
    std::int32_t sublevelCount = 0;
    std::int32_t activeWaveCount = 0;
    std::int32_t marbleCount = 0;
    eng::Ref<eng::GameObject> lastMarbleTransform;
    std::int32_t piecesCollected = 0;
    float relicSliderValue = 0;
    float previousPiecesCollected = 0;
    bool canPlayRelicSound = true;
    bool canStopUpdating = false;
    std::int32_t movesVideoNum = 0;
    std::int32_t powerUpNum = 0;
    eng::Ref<LevelLoader> levelLoader;
    eng::Ref<TrajectoryScript> trajectMarble;

    void Awake() override;
    void Start() override;
    void Update() override;

    std::int32_t MovesCalulation();
    void RandomAssignedGrenades();
    void ResetSublevel();
    void UiMode();
    void UiModeCloser();
    void PauseButton();
    void FastForwardButton();
    eng::GameObject* SpawnFxGO(std::int32_t fxID, eng::Vec3 blockPos);
    void AssignAchievementInfo();

    // Level end and the video offers, as far as this room has them: the panels open; the count-up, the
    // advertisements and the boosters' purchases come with their own behaviour.
    void LoadEndPanels();
    void StartUpFunctioning(std::int32_t buttonValue);
    void EnableMovesVideo();
    void EnableDoubleCoinVideo();

    // How often the level-end panels were opened in this run (read by the autoplayer and tests).
    int endPanelsLoaded() const { return endPanelsLoaded_; }

    static constexpr auto operations =
        std::tuple{eng::Operation{"UiMode", &GameManager::UiMode},
                   eng::Operation{"UiModeCloser", &GameManager::UiModeCloser},
                   eng::Operation{"PauseButton", &GameManager::PauseButton},
                   eng::Operation{"FastForwardButton", &GameManager::FastForwardButton},
                   eng::Operation{"LoadEndPanels", &GameManager::LoadEndPanels},
                   eng::Operation{"StartUpFunctioning", &GameManager::StartUpFunctioning},
                   eng::Operation{"EnableMovesVideo", &GameManager::EnableMovesVideo},
                   eng::Operation{"EnableDoubleCoinVideo", &GameManager::EnableDoubleCoinVideo},
                   eng::Operation{"RandomAssignedGrenades", &GameManager::RandomAssignedGrenades},
                   eng::Operation{"ResetSublevel", &GameManager::ResetSublevel},
                   eng::Operation{"AssignAchievementInfo", &GameManager::AssignAchievementInfo}};

  private:
    void OutOfMoves();
    void WaveClearedMain();
    void WaveClearedDaily();
    void StartNextWave();
    // The relic being built on the main path, or null once the table is complete.
    static DataBase* ActiveRelic(int relicNumber);
    // Adds earned pieces to a relic's stored progress, with the fills the end panels show.
    void BookPieces(std::int32_t& progress, std::int32_t& activeRelic, DataBase& relic, int pieces);
    void SkipEmptyWave();
    std::string skippedWaveFile_;  // the empty wave already counted as cleared
    int endPanelsLoaded_ = 0;
};

}  // namespace ps
