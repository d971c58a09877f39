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
// With moves left but no volley and no power-up in stock that can hit a brick of the wave (every colour
// with bricks is spent), the level ends as out of moves does, but on the panel that offers nothing more:
// a moves video could only buy more empty shots.
//
// Marbles in flight are the shown marbles not yet taken out of play. A marble the landing floor took in
// this frame stays in the scene until the frame ends, but counting it would set the state back to wait
// right after a turn closed on the spot (a one-marble shot, or two marbles landing in the same step), and
// nothing would ever release it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "play/run_recorder.h"
#include "rules/effects.h"
#include "rules/level_tables.h"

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
struct PlayState;
struct MainGameData;

class GameManager : public FxSpawner {
  public:
    // The shared play counters (`movesNum`, `blockNum`, the ammunition, the per-wave statistics and their
    // siblings) are the engine's play state, `PlayState::Of(world())`, which this controller resets when
    // a level starts.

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
    // Power-up prices (…Cost1 for one, …Cost2 for three) and the purchase panel (play/power_ups.h).
    std::int32_t hammerCoinCost1 = 50, hammerCoinCost2 = 130;
    std::int32_t xRayCoinCost1 = 30, xRayCoinCost2 = 80;
    std::int32_t bombCoinCost1 = 50, bombCoinCost2 = 120;
    std::int32_t rainbowCoinCost1 = 40, rainbowCoinCost2 = 100;
    eng::Ref<eng::GameObject> buyPowerUpPanel;
    eng::Ref<eng::GameObject> coinStorePanel;
    eng::Ref<eng::ui::Text> powerTitle;
    eng::Ref<eng::ui::Text> buyPowerUpCoinText1;
    eng::Ref<eng::ui::Text> buyPowerUpCoinText2;
    eng::Ref<eng::ui::Image> buyPowerUpImage1;
    eng::Ref<eng::ui::Image> buyPowerUpImage2;
    std::vector<eng::Sprite> powerUpSprites;
    eng::Ref<eng::GameObject> hammerPowerUpTitleFX;  // template
    eng::Ref<eng::GameObject> canvasParent;
    eng::Ref<eng::GameObject> subLevelFX;  // template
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
    // Level-start boosters.
    StartUpPanelValues startUpPanelValues;
    eng::Ref<eng::GameObject> notEnoughCoinPanel;
    // Shown when a wave cannot be played; its button leaves the level.
    eng::Ref<eng::GameObject> waveErrorPanel;
    eng::Ref<eng::ui::Text> waveErrorText;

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
                   eng::Field{"hammerCoinCost1", &GameManager::hammerCoinCost1},
                   eng::Field{"hammerCoinCost2", &GameManager::hammerCoinCost2},
                   eng::Field{"xRayCoinCost1", &GameManager::xRayCoinCost1},
                   eng::Field{"xRayCoinCost2", &GameManager::xRayCoinCost2},
                   eng::Field{"bombCoinCost1", &GameManager::bombCoinCost1},
                   eng::Field{"bombCoinCost2", &GameManager::bombCoinCost2},
                   eng::Field{"rainbowCoinCost1", &GameManager::rainbowCoinCost1},
                   eng::Field{"rainbowCoinCost2", &GameManager::rainbowCoinCost2},
                   eng::Field{"buyPowerUpPanel", &GameManager::buyPowerUpPanel},
                   eng::Field{"coinStorePanel", &GameManager::coinStorePanel},
                   eng::Field{"powerTitle", &GameManager::powerTitle},
                   eng::Field{"buyPowerUpCoinText1", &GameManager::buyPowerUpCoinText1},
                   eng::Field{"buyPowerUpCoinText2", &GameManager::buyPowerUpCoinText2},
                   eng::Field{"buyPowerUpImage1", &GameManager::buyPowerUpImage1},
                   eng::Field{"buyPowerUpImage2", &GameManager::buyPowerUpImage2},
                   eng::Field{"powerUpSprites", &GameManager::powerUpSprites},
                   eng::Field{"hammerPowerUpTitleFX", &GameManager::hammerPowerUpTitleFX},
                   eng::Field{"canvasParent", &GameManager::canvasParent},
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
                   eng::Field{"angryProImage", &GameManager::angryProImage},
                   eng::Field{"startUpPanelValues", &GameManager::startUpPanelValues},
                   eng::Field{"notEnoughCoinPanel", &GameManager::notEnoughCoinPanel},
                   eng::Field{"waveErrorPanel", &GameManager::waveErrorPanel},
                   eng::Field{"waveErrorText", &GameManager::waveErrorText}};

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
    // Videos for more moves a level offers when its moves run out (a verifier refuses records with more).
    static constexpr std::int32_t kMovesVideosPerLevel = 1;
    std::int32_t movesVideoNum = 0;
    std::int32_t powerUpNum = 0;
    eng::Ref<LevelLoader> levelLoader;
    eng::Ref<TrajectoryScript> trajectMarble;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::int32_t MovesCalulation();
    void RandomAssignedGrenades();
    void ResetSublevel();
    void UiMode();
    void UiModeCloser();
    void PauseButton();
    void FastForwardButton();
    eng::GameObject* SpawnFxGO(std::int32_t fxID, eng::Vec3 blockPos) override;
    void AssignAchievementInfo();

    // Power-ups and their purchase (play/power_ups.cpp, play/power_up_purchase.cpp).
    void HammerPowerUp();
    void ActivateBuyPowerUpPanel(std::int32_t powerUpID);
    void BuyPowerUp(std::int32_t buttonNum);
    void CloseBuyPowerUpPanel();
    void CloseCoinStorePanel();
    // The price of one (button 1) or three (button 2) of a power-up; -1 for no such button or power-up.
    std::int32_t PowerUpPrice(std::int32_t powerUpID, std::int32_t buttonNum) const;
    void ShowPowerCount(std::int32_t powerUpID);

    // Level end and the video offers, as far as this room has them: the panels open; the count-up and the
    // advertisements come with the level-end panel's and the ads component's own behaviour.
    void LoadEndPanels();
    // Level-start boosters: button n (0 to 3) takes or gives back its offer; other values only refresh the
    // coins.
    void StartUpFunctioning(std::int32_t buttonValue);
    void RemoveStartUpFunctioning(std::int32_t buttonValue);
    void EnableMovesVideo();
    void EnableDoubleCoinVideo();

    // Whether the level ended with moves left because no volley could hit a brick any more.
    bool endedWithoutAUsefulVolley() const { return noUsefulVolley_; }

    // How often the level-end panels were opened in this run (read by the autoplayer and tests).
    int endPanelsLoaded() const { return endPanelsLoaded_; }
    // The run as it stands: won once the level-end panels opened; the waves cleared; the coins earned; the
    // moves left.
    RunResult runResult();
    // Ends the run's record now (the level is left, or a tool stops playing it); the record goes to the
    // world's RunSession. The level ends it itself when it is won or its scene goes.
    void EndRun() { recorder_.Finish(world(), runResult()); }

    // A wave whose file is missing, refused or without a brick stops the level: nothing is counted as
    // cleared or booked, and this names the file and the reason ("" while the level plays on).
    const std::string& waveError() const { return waveError_; }
    // The stopped level's way out: back to the menu scene, where the level map lives.
    void LeaveStoppedLevel();
    static constexpr int kMenuScene = 1;

    static constexpr auto operations =
        std::tuple{eng::Operation{"UiMode", &GameManager::UiMode},
                   eng::Operation{"UiModeCloser", &GameManager::UiModeCloser},
                   eng::Operation{"PauseButton", &GameManager::PauseButton},
                   eng::Operation{"FastForwardButton", &GameManager::FastForwardButton},
                   eng::Operation{"LoadEndPanels", &GameManager::LoadEndPanels},
                   eng::Operation{"StartUpFunctioning", &GameManager::StartUpFunctioning},
                   eng::Operation{"RemoveStartUpFunctioning", &GameManager::RemoveStartUpFunctioning},
                   eng::Operation{"EnableMovesVideo", &GameManager::EnableMovesVideo},
                   eng::Operation{"EnableDoubleCoinVideo", &GameManager::EnableDoubleCoinVideo},
                   eng::Operation{"RandomAssignedGrenades", &GameManager::RandomAssignedGrenades},
                   eng::Operation{"ResetSublevel", &GameManager::ResetSublevel},
                   eng::Operation{"AssignAchievementInfo", &GameManager::AssignAchievementInfo},
                   eng::Operation{"LeaveStoppedLevel", &GameManager::LeaveStoppedLevel},

                   eng::Operation{"HammerPowerUp", &GameManager::HammerPowerUp},
                   eng::Operation{"ActivateBuyPowerUpPanel", &GameManager::ActivateBuyPowerUpPanel},
                   eng::Operation{"BuyPowerUp", &GameManager::BuyPowerUp},
                   eng::Operation{"CloseBuyPowerUpPanel", &GameManager::CloseBuyPowerUpPanel},
                   eng::Operation{"CloseCoinStorePanel", &GameManager::CloseCoinStorePanel}};

  private:
    // The out-of-moves panels; without `offersVideo` straight to the one that offers nothing more.
    void OutOfMoves(bool offersVideo);
    // Moves are left, but no volley and no power-up in stock can hit a brick of the wave.
    bool NothingLeftToPlay();
    void WaveClearedMain();
    void WaveClearedDaily();
    // The start of a cleared wave's booking, common to both paths: the shot is over; while the earned
    // piece shows (for `waitTimeForPentamino` seconds), nothing is booked yet. True while it shows.
    bool HoldForPieceDisplay(bool showsPiece, bool playsRelicCue);
    // Closes the cleared wave's count; true when it was the level's last.
    bool FinishWave();
    // The level is won: the win cue and effects, and, the first time only, the bonus coins when
    // `paysBonus`. Returns whether this was the first time.
    bool WinLevel(bool paysBonus, bool playsVictoryCue);
    void BookWaveStatistics(MainGameData& stored);
    PlayState& play() const;
    void StartNextWave();
    // The relic being built on the main path, or null once the table is complete.
    // Adds earned pieces to a relic's stored progress, with the fills the end panels show.
    void BookPieces(std::int32_t& progress, std::int32_t& activeRelic, DataBase& relic, int pieces);
    // The booster offer of button n, or null outside 0 to 3.
    struct Offer {
        int cost, gain;
        std::int32_t* counter;
        int paired;
    };
    std::optional<Offer> BoosterOffer(int n);
    void SetBoosterButton(int n, bool taken);
    void StopOnUnplayableWave();
    std::string waveError_;
    int endPanelsLoaded_ = 0;
    RunRecorder recorder_;
    bool noUsefulVolley_ = false;
};

}  // namespace ps
