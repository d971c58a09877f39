#include "play/game_manager.h"

#include <string>

#include "field/block_count.h"
#include "field/level_loader.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/cues.h"
#include "play/level_data.h"
#include "play/trajectory_script.h"
#include "play/velocity_grenade.h"
#include "play/wheel_marble_selection.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {
namespace {

constexpr int kWinBonusCoins = 10;
constexpr float kLevelEndDelay = 1.9f;
constexpr int kDailyPiecesPerWin = 4;
const eng::Vec3 kSubLevelFxPosition{0, 2.3f, 0};

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

void SetText(const eng::Ref<eng::ui::Text>& text, int value) {
    if (eng::ui::Text* t = text.get()) t->text = std::to_string(value);
}

void SetFill(const eng::Ref<eng::ui::Image>& image, float fill) {
    if (eng::ui::Image* i = image.get()) i->fillAmount = fill;
}

MainGameData* Stored() {
    GameData* data = GameData::gameInstance.get();
    return data ? &data->mainGameDB : nullptr;
}

void SaveStored() {
    if (GameData* data = GameData::gameInstance.get()) data->SaveData();
}

void SetTriggers(const eng::Ref<eng::Animator>& anim, std::initializer_list<const char*> names) {
    if (eng::Animator* a = anim.get())
        for (const char* n : names)
            a->SetTrigger(n);
}

}  // namespace

std::int32_t* GameManager::Ammunition(int colour) {
    switch (colour) {
        case 0:
            return &redClicked;
        case 1:
            return &blueClicked;
        case 2:
            return &yellowClicked;
        case 3:
            return &greenClicked;
        default:
            return nullptr;
    }
}

void GameManager::SkipEmptyWave() {
    // A wave whose snapshot could not be built (or held no brick) could never be cleared and would hold
    // the level for ever. It counts as cleared at once, so the run goes on with the next wave, or ends
    // as won after the last one; the loader has logged what was wrong with the file.
    LevelLoader* loader = levelLoader.get();
    if (loader == nullptr || sublevelCount < 1 || canStopUpdating) return;  // no wave is being played
    const SnapshotLoadResult& load = loader->lastLoad();
    if (load.file.empty() || load.file == skippedWaveFile_) return;
    if (load.ok && world().CountObjectsOfType<BlockCount>(true) > 0) return;  // its bricks are only hidden
    skippedWaveFile_ = load.file;
    eng::Debug::LogError("GameManager: " + skippedWaveFile_ +
                         " gave no brick to clear; the wave counts as cleared");
    isMatchStarted = true;
    matchHasEnded = true;
}

void GameManager::BookPieces(std::int32_t& progress, std::int32_t& activeRelic, DataBase& relic, int pieces) {
    float n = float(relic.NumberOfLevels);
    progress += pieces;
    relicSliderValue = float(progress) / n;
    piecesCollected += pieces;
    previousPiecesCollected = float(progress - piecesCollected) / n;
    // Only an exact match completes the relic, so one that grows past its size stays incomplete.
    if (progress == relic.NumberOfLevels) {
        relic.canBeActivated = true;
        activeRelic += 1;
        progress = 0;
    }
}

DataBase* GameManager::ActiveRelic(int relicNumber) {
    RelicLevelDatabase* db = RelicLevelDatabase::relicDBins.get();
    if (db == nullptr || relicNumber < 1 || relicNumber > int(db->relicDB.size())) return nullptr;
    return &db->relicDB[std::size_t(relicNumber - 1)];
}

void GameManager::Awake() {
    if (LevelData* data = LevelData::Instance.get()) currentLevel = data->level;
    LevelLoader::SetPlayingWave(this, &currentLevel);
}

void GameManager::Start() {
    for (std::size_t n = 0; n < startUpPanelButtons.size(); ++n) {
        if (eng::ui::Button* b = startUpPanelButtons[n].get()) {
            int value = int(n);
            b->onClick.Replace([this, value] { StartUpFunctioning(value); });
        }
    }

    projectedMarbleCount = 3;
    waitTimeDeduction = waitTimeForPentamino;
    blockNum = 0;
    canGenerate = isMatchStarted = canHammer = canEnableGameOverPanel = canStopUpdating = matchHasEnded =
        false;
    canStartSearching = canPlayRelicSound = true;
    marbleCount = 0;
    currentLevelCoinNum = 0;

    RandomAssignedGrenades();

    LevelData* data = LevelData::Instance.get();
    if (eng::SpriteRenderer* bg = mainGameBG.get();
        bg != nullptr && data != nullptr && !data->mainBGsprite.empty())
        bg->sprite = eng::Sprite::Named(data->mainBGsprite);

    activeWaveCount = 0;
    piecesCollected = 0;
    sublevelCount = data ? data->subLevelCount : 0;
    marblesToIncrease = 0;

    levelLoader = world().FindObjectOfType<LevelLoader>();
    trajectMarble = world().FindObjectOfType<TrajectoryScript>();

    movesNum = MovesCalulation();
    if (MainGameData* stored = Stored()) {
        coinNum = stored->coinCount;
        const int counts[4] = {stored->hammerCount, stored->xRayCount, stored->bombCount,
                               stored->rainbowCount};
        for (std::size_t i = 0; i < powerCountTexts.size() && i < 4; ++i)
            SetText(powerCountTexts[i], counts[i]);
    }

    for (std::size_t i = 1; i < weavesArrows.size() && i <= 4; ++i)
        if (int(i) >= sublevelCount)
            if (eng::ui::Image* arrow = weavesArrows[i].get()) arrow->gameObject()->SetActive(false);
    if (!weavesArrows.empty())
        if (eng::ui::Image* first = weavesArrows[0].get()) first->sprite = activeWeaveSprite;

    // Rewarded videos arrive with the advertisements; until then the button only books the request.
    if (eng::ui::Button* b = watchVideoButton.get()) {
        b->onClick.Replace([this] { EnableMovesVideo(); });
    }
}

std::int32_t GameManager::MovesCalulation() {
    LevelData* data = LevelData::Instance.get();
    return data ? data->levelMoves : 0;
}

void GameManager::RandomAssignedGrenades() {
    for (int colour = 0; colour < 4; ++colour)
        *Ammunition(colour) = eng::Random::Range(minGrenades, maxGrenades);
}

void GameManager::ResetSublevel() {
    isMatchStarted = false;
    RandomAssignedGrenades();
}

void GameManager::UiMode() {
    StopCue("Jet Pack");
    TrajectoryScript::marbleState = MarbleState::UiMode;
    if (TrajectoryScript* t = trajectMarble.get()) t->DestroyTrajectory();
}

void GameManager::UiModeCloser() {
    PlayCue("Jet Pack");
    eng::Time::SetTimeScale(1);
    TrajectoryScript::marbleState = MarbleState::idle;
    if (TrajectoryScript* t = trajectMarble.get()) t->DestroyTrajectory();
}

void GameManager::PauseButton() {
    eng::Time::SetTimeScale(0);
}

void GameManager::FastForwardButton() {
    eng::Time::SetTimeScale(2);
}

eng::GameObject* GameManager::SpawnFxGO(std::int32_t fxID, eng::Vec3 blockPos) {
    if (fxID < 0 || std::size_t(fxID) >= fxGO.size()) return nullptr;
    eng::GameObject* effect = fxGO[std::size_t(fxID)].get();
    if (effect == nullptr) return nullptr;
    return world().Instantiate(*effect, blockPos, eng::Quat::identity());
}

void GameManager::AssignAchievementInfo() {
    if (MainGameData* stored = Stored()) {
        stored->rainbowMarbleUsedCount += _rainbowMarbleUsedCount;
        stored->xRayUsedCount += _xRayUsedCount;
        stored->bombUsedCount += _bombUsedCount;
        stored->hammerUsedCount += _hammerUsedCount;
    }
    _brokenBricksCount = _brokenBreakableRocksCount = 0;
    _rainbowMarbleUsedCount = _xRayUsedCount = _bombUsedCount = _hammerUsedCount = 0;
}

void GameManager::LoadEndPanels() {
    ++endPanelsLoaded_;
    PlayCue("Score Card");
    Show(NextLevelPanel, true);
    Show(angryProImage, true);
    Show(blackScreen_UnTouch, true);
}

void GameManager::StartUpFunctioning(std::int32_t) {
    // The booster offers come with the level-start panel's own behaviour; refreshing the coins is common
    // to every outcome.
    if (MainGameData* stored = Stored()) coinNum = stored->coinCount;
    SaveStored();
}

void GameManager::EnableMovesVideo() {
    ++movesVideoNum;
    isMovesRewardVideo = true;
}

void GameManager::EnableDoubleCoinVideo() {
    isDoubleCoinRewardVideo = true;
}

void GameManager::Update() {
    // 1. The back key holds the pause panel open.
    if (eng::Input::GetKey(eng::KeyCode::Escape)) {
        UiMode();
        Show(pausePanel, true);
        Show(blackScreen_Touch, true);
    }

    // 2.
    SetText(movesText, movesNum);

    // 3. Marbles in flight; hidden marbles of a volley not yet launched do not count.
    auto marbles = world().FindObjectsOfType<VelocityGrenade>();
    std::erase_if(marbles, [](VelocityGrenade* m) { return m->gameObject()->pendingRemoval(); });
    marbleCount = int(marbles.size());
    bool volleyLaunched = !trajectMarble || trajectMarble->MarblesWaitingToLaunch() == 0;
    if (marbleCount == 1 && canGenerate && canStartSearching && volleyLaunched) {
        canStartSearching = false;
        lastMarbleTransform = marbles.front()->gameObject();
        eng::Debug::Log("LastMarbleTransform = " + marbles.front()->gameObject()->name + " (Transform)");
    } else if (marbleCount > 0) {
        TrajectoryScript::marbleState = MarbleState::wait;
    }

    // 4.
    if (movesNum < 1 && blockNum != 0) OutOfMoves();

    // 5. The volley is created in the frame in which aiming starts.
    if (eng::Input::GetMouseButtonDown(0) && TrajectoryScript::marbleState == MarbleState::aim &&
        !canHammer) {
        if (TrajectoryScript* t = trajectMarble.get()) {
            t->DestroyMarbles();
            t->GrenadeSelectionButton(WheelMarbleSelection::colorMarbleNum);
        }
    }

    // 6, 7. Counting a newly loaded wave.
    if (blockNum < 1 && !isMatchStarted) {
        blockNum = world().CountObjectsOfType<BlockCount>();
        _brokenBricksCount = blockNum;
        eng::Debug::Log("block num :- " + std::to_string(blockNum));
        if (blockNum < 1) SkipEmptyWave();
    }
    if (blockNum > 0) isMatchStarted = true;

    // 8, 9.
    bool daily = LevelData::Instance && LevelData::Instance->isDailyChallenge;
    if (blockNum == 0 && isMatchStarted && marbleCount < 1) {
        if (!daily && matchHasEnded)
            WaveClearedMain();
        else if (daily)
            WaveClearedDaily();
    }

    // 10.
    SetText(coinText, coinNum);
}

void GameManager::OutOfMoves() {
    TrajectoryScript::marbleState = MarbleState::UiMode;
    SetTriggers(playerAnim, {"LeftSideEnd", "RightSideEnd"});
    Show(blackScreen_UnTouch, true);
    if (MainGameData* stored = Stored()) {
        DataBase* relic = ActiveRelic(stored->currentActiveRelic);
        float fill = 1;  // no relic left to build: every relic is complete
        if (relic != nullptr)
            fill = relic->NumberOfLevels > 0
                       ? float(stored->currentRelicProgress) / float(relic->NumberOfLevels)
                       : 0;
        SetFill(gameOverRelicProgressImage, fill);
    }
    if (movesVideoNum < 1) {
        Show(gameOverPanel, true);
    } else if (canEnableGameOverPanel) {
        StopCue("Jet Pack");
        Show(loosingGamePanel, true);
        Show(happyProImage, true);
    }
}

void GameManager::WaveClearedMain() {
    TrajectoryScript::marbleState = MarbleState::UiMode;
    SetTriggers(playerAnim, {"LeftSideEnd", "RightSideEnd"});
    waitTimeDeduction -= eng::Time::deltaTime();

    MainGameData* stored = Stored();
    bool atFrontier = stored != nullptr && currentLevel == stored->currentLevel;
    DataBase* relic = stored ? ActiveRelic(stored->currentActiveRelic) : nullptr;
    bool earnsPiece = atFrontier && currentLevel >= 4 && relic != nullptr && relic->NumberOfLevels > 0;

    if (waitTimeDeduction > 0 && earnsPiece) {
        if (canPlayRelicSound) {
            canPlayRelicSound = false;
            PlayCue("Relic Reward");
        }
        Show(LevelCompletionPentaminoGO, true);
        return;
    }

    canPlayRelicSound = true;
    if (atFrontier) {
        if (earnsPiece) {
            BookPieces(stored->currentRelicProgress, stored->currentActiveRelic, *relic, 1);
        }
        stored->brokenBricksCount += _brokenBricksCount;
        stored->brokenBreakableRocksCount += _brokenBreakableRocksCount;
    }
    AssignAchievementInfo();

    Show(LevelCompletionPentaminoGO, false);
    ResetSublevel();
    sublevelCount -= 1;
    activeWaveCount += 1;
    waitTimeDeduction = waitTimeForPentamino;

    if (sublevelCount < 1) {
        StopCue("Jet Pack");
        PlayCue("Victory Sound");
        SetTriggers(playerAnim, {"hasWon"});
        Show(gameFinishFX, true);
        TrajectoryScript::marbleState = MarbleState::UiMode;
        if (!canStopUpdating) {
            canStopUpdating = true;
            if (atFrontier) {
                Show(winBonusImageGO, true);
                coinNum += kWinBonusCoins;
                currentLevelCoinNum += kWinBonusCoins;
                SetFill(nextPanelRelicProgressImage, previousPiecesCollected);
                eng::PlayerPrefs::SetInt("ReachedLevel", eng::PlayerPrefs::GetInt("ReachedLevel", 1) + 1);
            } else {
                Show(winBonusImageGO, false);
            }
            Invoke("LoadEndPanels", kLevelEndDelay);
        }
    } else {
        StartNextWave();
    }

    if (atFrontier) stored->currentLevel = currentLevel + 1;
    currentLevel += 1;
    if (stored != nullptr) stored->coinCount = coinNum;
    SaveStored();
}

void GameManager::WaveClearedDaily() {
    TrajectoryScript::marbleState = MarbleState::UiMode;
    SetTriggers(playerAnim, {"LeftSideEnd", "RightSideEnd"});
    waitTimeDeduction -= eng::Time::deltaTime();
    if (waitTimeDeduction > 0) {
        Show(LevelCompletionPentaminoGO, true);
        return;
    }
    Show(LevelCompletionPentaminoGO, false);
    ResetSublevel();
    sublevelCount -= 1;
    activeWaveCount += 1;
    waitTimeDeduction = waitTimeForPentamino;

    if (sublevelCount < 1) {
        SetTriggers(playerAnim, {"hasWon"});
        Show(gameFinishFX, true);
        TrajectoryScript::marbleState = MarbleState::UiMode;
        if (!canStopUpdating) {
            canStopUpdating = true;
            Show(winBonusImageGO, true);
            coinNum += kWinBonusCoins;
            currentLevelCoinNum += kWinBonusCoins;
            MainGameData* stored = Stored();
            if (stored != nullptr && stored->isDailyChallengeCompleted == 0) {
                DataBase* relic = ActiveRelic(stored->dailyChallenge_CurrentActiveRelic);
                if (relic != nullptr && relic->NumberOfLevels > 0) {
                    BookPieces(stored->dailyChallenge_CurrentRelicProgress,
                               stored->dailyChallenge_CurrentActiveRelic, *relic, kDailyPiecesPerWin);
                }
                stored->brokenBricksCount += _brokenBricksCount;
                stored->brokenBreakableRocksCount += _brokenBreakableRocksCount;
                AssignAchievementInfo();
            }
            if (stored != nullptr) stored->isDailyChallengeCompleted = 1;
            SetFill(nextPanelRelicProgressImage, previousPiecesCollected);
            Invoke("LoadEndPanels", kLevelEndDelay);
            if (stored != nullptr) stored->coinCount = coinNum;
            SaveStored();
        }
    } else {
        StartNextWave();
    }
    currentLevel += 1;
}

void GameManager::StartNextWave() {
    if (eng::GameObject* fx = subLevelFX.get())
        world().Instantiate(*fx, kSubLevelFxPosition, eng::Quat::identity());
    if (LevelLoader* loader = levelLoader.get(); loader != nullptr && cubeContainer)
        loader->Load(cubeContainer.get(), "/savefile" + std::to_string(currentLevel + 1) + ".xml");
    if (activeWaveCount >= 0 && std::size_t(activeWaveCount) < weavesArrows.size())
        if (eng::ui::Image* arrow = weavesArrows[std::size_t(activeWaveCount)].get())
            arrow->sprite = activeWeaveSprite;
    matchHasEnded = false;
    TrajectoryScript::marbleState = MarbleState::idle;
}

}  // namespace ps
