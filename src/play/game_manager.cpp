/*
 * Runs one level: its waves, its marbles in flight, its boosters and its end by win, by lack of
 * moves or by a wave that cannot be played. Start resets the shared PlayState and the run's own
 * fields; Update then works through a fixed order of steps: marbles, out of moves, new volley,
 * brick count, cleared wave. A cleared wave passes through WaveClearedMain or WaveClearedDaily,
 * which hold for the piece display, close the wave and then win the level or load the next one.
 * The steps talk through PlayState, above all marbleState, blockNum, isMatchStarted and
 * matchHasEnded, so their order matters. Coins are held both in PlayState and in the stored
 * progress, and one is copied to the other before saving.
 */
#include "play/game_manager.h"

#include <filesystem>
#include <string>

#include "field/block_count.h"
#include "field/bricks_left.h"
#include "field/level_loader.h"
#include "field/velocity_grenade.h"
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
#include "play/trajectory_script.h"
#include "play/useful_volleys.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"
#include "rules/level_data.h"
#include "rules/play_state.h"
#include "sound/cues.h"

namespace ps {
namespace {

constexpr int kWinBonusCoins = 10;
// The delay handed to Invoke between the win and LoadEndPanels.
constexpr float kLevelEndDelay = 1.9f;
constexpr int kDailyPiecesPerWin = 4;
const eng::Vec3 kSubLevelFxPosition{0, 2.3f, 0};

// Like the three helpers below, does nothing when the reference is unset, so a scene may leave a
// panel, text or image out.
void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

void SetText(const eng::Ref<eng::ui::Text>& text, int value) {
    if (eng::ui::Text* t = text.get()) t->text = std::to_string(value);
}

void SetFill(const eng::Ref<eng::ui::Image>& image, float fill) {
    if (eng::ui::Image* i = image.get()) i->fillAmount = fill;
}

void SetTriggers(const eng::Ref<eng::Animator>& anim, std::initializer_list<const char*> names) {
    if (eng::Animator* a = anim.get())
        for (const char* n : names)
            a->SetTrigger(n);
}

}  // namespace

PlayState& GameManager::play() const {
    return PlayState::Of(world());
}

// Called from Update when a count found no brick. That also happens after a won level, where no
// new wave is loaded; the guards on sublevelCount and canStopUpdating keep that case from being
// reported as an error.
void GameManager::StopOnUnplayableWave() {
    // A wave whose snapshot could not be built (or held no brick) can never be cleared, and counting it
    // as cleared would book progress for nothing: the level stops here, books nothing, and says why.
    LevelLoader* loader = levelLoader.get();
    if (loader == nullptr || sublevelCount < 1 || canStopUpdating) return;  // no wave is being played
    const SnapshotLoadResult& load = loader->lastLoad();
    if (load.file.empty() || !waveError_.empty()) return;
    if (load.ok && world().CountObjectsOfType<BlockCount>(true) > 0) return;  // its bricks are only hidden
    std::string why = load.ok                 ? "holds no brick to clear"
                      : load.problems.empty() ? "cannot be loaded"
                                              : load.problems.front().message;
    // A non-empty waveError_ is the stop itself: Update returns early on it from the next frame
    // on, so no wave can be counted or cleared any more.
    waveError_ = load.file + ": " + why;
    eng::Debug::LogError("GameManager: the wave " + waveError_ + "; the level stops and nothing is booked");
    canStopUpdating = true;
    play().marbleState = MarbleState::UiMode;
    if (eng::ui::Text* t = waveErrorText.get())
        t->text = "This wave cannot be played (" + std::filesystem::path(load.file).filename().string() +
                  ": " + why + "). The level stops here.";
    Show(waveErrorPanel, true);
    Show(blackScreen_UnTouch, true);
}

void GameManager::LeaveStoppedLevel() {
    world().LoadScene(kMenuScene);
}

// The relic's NumberOfLevels must be above 0; both callers check it. With 3 of 8 pieces stored and
// 1 earned, progress becomes 4, relicSliderValue 0.5 and previousPiecesCollected (4 - 1) / 8 =
// 0.375, the fill before this run. A second piece in the same run gives (5 - 2) / 8, again 0.375.
// The fills are worked out before a completed relic sets progress back to 0.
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

void GameManager::Awake() {
    LevelData* data = LevelData::Instance(world());
    if (data) currentLevel = data->level;
    // The run begins before any object of the level draws a random number (bricks and ammunition are
    // drawn from Start on).
    recorder_.Begin(world(), data ? data->currentSelectedLevel : 0, data != nullptr);
}

// Ends the record of a level left before its win. After a win Update may already have called
// EndRun, and it does so on each frame once the panels are open, so RunRecorder::Finish gets
// repeated calls.
void GameManager::OnDestroy() {
    EndRun();
}

RunResult GameManager::runResult() {
    return {endPanelsLoaded_ > 0, activeWaveCount, play().currentLevelCoinNum, play().movesNum};
}

void GameManager::Start() {
    // BoosterOffer is null from 4 on, which ends the loop even if the panel has more buttons;
    // SetBoosterButton needs a valid offer.
    for (std::size_t n = 0; n < startUpPanelButtons.size() && BoosterOffer(int(n)); ++n)
        SetBoosterButton(int(n), false);

    MainGameData* stored = StoredProgress(world());
    // Without stored progress there is no coin count to hand over, so StartLevel gets nullopt
    // rather than a made-up 0.
    play().StartLevel(MovesCalulation(), stored ? std::optional(stored->coinCount) : std::nullopt);
    waitTimeDeduction = waitTimeForPentamino;
    canStopUpdating = false;
    canPlayRelicSound = true;
    marbleCount = 0;
    noUsefulVolley_ = false;

    LevelData* data = LevelData::Instance(world());
    // The level's own range replaces the editor's only when it is not empty: a pair such as 0 and
    // 0 leaves the default 1 to 5 in place. This has to come before the draw below.
    if (data != nullptr && data->mainLevelMaxGrenades > data->mainLevelMinGrenades) {
        minGrenades = data->mainLevelMinGrenades;
        maxGrenades = data->mainLevelMaxGrenades;
    }
    RandomAssignedGrenades();

    if (eng::SpriteRenderer* bg = mainGameBG.get();
        bg != nullptr && data != nullptr && !data->mainBGsprite.empty())
        bg->sprite = eng::Sprite::Named(data->mainBGsprite);

    activeWaveCount = 0;
    piecesCollected = 0;
    // Counts down the waves still to clear, while activeWaveCount counts up the cleared ones. With
    // no level data it starts at 0, so FinishWave reports the first cleared wave as the last.
    sublevelCount = data ? data->subLevelCount : 0;

    levelLoader = world().FindObjectOfType<LevelLoader>();
    trajectMarble = world().FindObjectOfType<TrajectoryScript>();

    if (stored != nullptr) {
        const int counts[4] = {stored->hammerCount, stored->xRayCount, stored->bombCount,
                               stored->rainbowCount};
        for (std::size_t i = 0; i < powerCountTexts.size() && i < 4; ++i)
            SetText(powerCountTexts[i], counts[i]);
    }

    // Arrow i stands for wave i, counted from 0: with 3 waves and 5 arrows, arrows 3 and 4 are
    // hidden. Arrow 0 is never hidden here.
    for (std::size_t i = 1; i < weavesArrows.size(); ++i)
        if (int(i) >= sublevelCount)
            if (eng::ui::Image* arrow = weavesArrows[i].get()) arrow->gameObject()->SetActive(false);
    if (!weavesArrows.empty())
        if (eng::ui::Image* first = weavesArrows[0].get()) first->sprite = activeWeaveSprite;

    // The video buttons are bound by the level's video offers, which reach the ads component.
}

std::int32_t GameManager::MovesCalulation() {
    LevelData* data = LevelData::Instance(world());
    return data ? data->levelMoves : 0;
}

// Overwrites the four counts, so volleys left over from one wave do not carry into the next. The
// upper bound is exclusive: the default 1 and 5 give 1 to 4 volleys.
void GameManager::RandomAssignedGrenades() {
    for (int colour = 0; colour < 4; ++colour)
        *play().Ammunition(colour) = eng::Random::Range(minGrenades, maxGrenades);
}

// Clearing isMatchStarted is what lets Update count the bricks of the next wave; until then a
// blockNum of 0 would read as a cleared wave.
void GameManager::ResetSublevel() {
    play().isMatchStarted = false;
    RandomAssignedGrenades();
}

// While the state is UiMode, Update creates no volley, which needs aim or shoot, and
// NothingLeftToPlay, which needs idle, answers false.
void GameManager::UiMode() {
    StopCue(world(), "Jet Pack");
    play().marbleState = MarbleState::UiMode;
    if (TrajectoryScript* t = trajectMarble.get()) t->DestroyTrajectory();
}

// Setting the time scale to 1 undoes PauseButton and FastForwardButton alike, so a level paused at
// double speed resumes at normal speed.
void GameManager::UiModeCloser() {
    PlayCue(world(), "Jet Pack");
    eng::Time::SetTimeScale(1);
    play().marbleState = MarbleState::idle;
    if (TrajectoryScript* t = trajectMarble.get()) t->DestroyTrajectory();
}

void GameManager::PauseButton() {
    eng::Time::SetTimeScale(0);
}

void GameManager::FastForwardButton() {
    eng::Time::SetTimeScale(2);
}

// Returns null for an id outside fxGO and for a slot whose template is unset, so callers must
// check the result.
eng::GameObject* GameManager::SpawnFxGO(std::int32_t fxID, eng::Vec3 blockPos) {
    if (fxID < 0 || std::size_t(fxID) >= fxGO.size()) return nullptr;
    eng::GameObject* effect = fxGO[std::size_t(fxID)].get();
    if (effect == nullptr) return nullptr;
    return world().Instantiate(*effect, blockPos, eng::Quat::identity());
}

// Adds the wave's power-up uses to the stored totals, then clears the wave's counters, with or
// without stored progress. The brick and rock counts are cleared here but not stored, so
// BookWaveStatistics has to run first.
void GameManager::AssignAchievementInfo() {
    PlayState& p = play();
    if (MainGameData* stored = StoredProgress(world())) {
        stored->rainbowMarbleUsedCount += p._rainbowMarbleUsedCount;
        stored->xRayUsedCount += p._xRayUsedCount;
        stored->bombUsedCount += p._bombUsedCount;
        stored->hammerUsedCount += p._hammerUsedCount;
    }
    p._brokenBricksCount = p._brokenBreakableRocksCount = 0;
    p._rainbowMarbleUsedCount = p._xRayUsedCount = p._bombUsedCount = p._hammerUsedCount = 0;
}

// Scheduled by the string "LoadEndPanels", so a rename must change that string too. Raising
// endPanelsLoaded_ marks the run as won in runResult and makes Update end the record.
void GameManager::LoadEndPanels() {
    ++endPanelsLoaded_;
    PlayCue(world(), "Score Card");
    Show(NextLevelPanel, true);
    Show(angryProImage, true);
    Show(blackScreen_UnTouch, true);
}

// Offers 0 and 1 add to projectedMarbleCount, 2 and 3 to movesNum; `paired` names the other offer
// on the same counter. `counter` points into the shared PlayState, so the caller's += or -=
// changes the live value.
std::optional<GameManager::Offer> GameManager::BoosterOffer(int n) {
    const StartUpPanelValues& v = startUpPanelValues;
    PlayState& p = play();
    switch (n) {
        case 0:
            return Offer{v.marblesOneCost, v.marblesOneValue, &p.projectedMarbleCount, 1};
        case 1:
            return Offer{v.marblesTwoCost, v.marblesTwoValue, &p.projectedMarbleCount, 0};
        case 2:
            return Offer{v.movesOneCost, v.movesOneValue, &p.movesNum, 3};
        case 3:
            return Offer{v.movesTwoCost, v.movesTwoValue, &p.movesNum, 2};
        default:
            return std::nullopt;
    }
}

// Needs n from 0 to 3, since the offer is read without a check. The click handler is swapped along
// with the label, so the next press does the opposite of the last one.
void GameManager::SetBoosterButton(int n, bool taken) {
    eng::ui::Button* b =
        startUpPanelButtons.size() > std::size_t(n) ? startUpPanelButtons[std::size_t(n)].get() : nullptr;
    if (b != nullptr) {
        // The price is on the control, so a player knows what a booster costs before pressing it.
        if (auto* label = b->GetComponentInChildren<eng::ui::Text>())
            label->text = taken ? "Remove" : "Equip\n" + std::to_string(BoosterOffer(n)->cost) + " coins";
        if (taken)
            b->onClick.Replace([this, n] { RemoveStartUpFunctioning(n); });
        else
            b->onClick.Replace([this, n] { StartUpFunctioning(n); });
    }
    // While one offer is taken its partner cannot be pressed, so the player holds at most one of
    // the two: taking button 2 locks button 3, and giving it back unlocks it.
    int paired = BoosterOffer(n)->paired;
    if (startUpPanelButtons.size() > std::size_t(paired))
        if (eng::ui::Button* other = startUpPanelButtons[std::size_t(paired)].get())
            other->interactable = !taken;
}

void GameManager::StartUpFunctioning(std::int32_t buttonValue) {
    MainGameData* stored = StoredProgress(world());
    if (auto offer = BoosterOffer(buttonValue); offer && stored != nullptr) {
        // Having exactly the price is enough: 30 coins buy an offer of 30 and leave 0. With fewer,
        // nothing changes but the panel that opens.
        if (stored->coinCount >= offer->cost) {
            stored->coinCount -= offer->cost;
            *offer->counter += offer->gain;
            SetBoosterButton(buttonValue, true);
        } else {
            Show(notEnoughCoinPanel, true);
        }
    }
    // The PlayState copy must follow the purchase, because a cleared wave later writes coinNum
    // back over the stored count; an old value there would hand the spent coins back.
    if (stored != nullptr) play().coinNum = stored->coinCount;
    SaveProgress(world());
}

// Expects that StartUpFunctioning took the same offer before: it returns the full price and takes
// the gain back without testing for it. The handler set by SetBoosterButton keeps the two in turn.
void GameManager::RemoveStartUpFunctioning(std::int32_t buttonValue) {
    MainGameData* stored = StoredProgress(world());
    auto offer = BoosterOffer(buttonValue);
    if (!offer || stored == nullptr) return;
    stored->coinCount += offer->cost;
    *offer->counter -= offer->gain;
    SetBoosterButton(buttonValue, false);
    play().coinNum = stored->coinCount;
    SaveProgress(world());
}

// The count is what OutOfMoves compares with kMovesVideosPerLevel; at the limit of 1, a second
// run-out goes to the losing panel.
void GameManager::EnableMovesVideo() {
    ++movesVideoNum;
    play().isMovesRewardVideo = true;
}

void GameManager::EnableDoubleCoinVideo() {
    play().isDoubleCoinRewardVideo = true;
}

void GameManager::Update() {
    // Comes before the early return below, so the frames of a stopped level are captured as well.
    recorder_.CaptureFrame(world());
    if (endPanelsLoaded_ > 0) EndRun();
    PlayState& p = play();
    if (!waveError_.empty()) {  // the level has stopped: no aiming, no counting, until the player leaves
        p.marbleState = MarbleState::UiMode;
        return;
    }
    // 1. The back key is the level's BackKeyButton: the pause control, then the pause panel's resume.

    // 2.
    SetText(movesText, p.movesNum);

    // 3. Marbles in flight; hidden marbles of a volley not yet launched do not count.
    auto marbles = world().FindObjectsOfType<VelocityGrenade>();
    std::erase_if(marbles, [](VelocityGrenade* m) { return m->gameObject()->pendingRemoval(); });
    marbleCount = int(marbles.size());
    // A level without a trajectory script counts as launched, as there is no volley to wait for.
    bool volleyLaunched = !trajectMarble || trajectMarble->MarblesWaitingToLaunch() == 0;
    if (marbleCount == 1 && p.canGenerate && p.canStartSearching && volleyLaunched) {
        // Makes this a one-time branch: with the flag down, later frames with the same single
        // marble fall through to the wait state.
        p.canStartSearching = false;
        lastMarbleTransform = marbles.front()->gameObject();
        eng::Debug::Log("LastMarbleTransform = " + marbles.front()->gameObject()->name + " (Transform)");
    } else if (marbleCount > 0) {
        play().marbleState = MarbleState::wait;
    }

    // 4. Out of moves; or with moves left but no volley that can hit a brick (play/useful_volleys.h),
    // where a moves video could buy nothing: the same end, without the offer.
    if (!noUsefulVolley_ && NothingLeftToPlay()) noUsefulVolley_ = true;
    // Holds again on each frame until moves are added, which lets the level go on. noUsefulVolley_
    // stays set until the next Start, so that end is final.
    if ((p.movesNum < 1 && p.blockNum != 0) || noUsefulVolley_) OutOfMoves(!noUsefulVolley_);

    // 5. The volley is created in the frame in which aiming starts (a tap may already have shot it).
    if (TrajectoryScript* t = trajectMarble.get();
        t != nullptr && t->TakeVolleyRequest() &&
        (p.marbleState == MarbleState::aim || p.marbleState == MarbleState::shoot) && !p.canHammer) {
        t->DestroyMarbles();
        t->GrenadeSelectionButton(p.colorMarbleNum);
    }

    // 6, 7. Counting a newly loaded wave, without a broken brick of the last one still playing out.
    if (p.blockNum < 1 && !p.isMatchStarted) {
        // A blockNum of 0 means "not counted yet" while isMatchStarted is false and "cleared" once
        // it is true. The flag goes up below only after a count above 0, so an empty wave cannot
        // pass as cleared.
        p.blockNum = CountBricksLeft(world());
        // The whole wave is entered as broken up front; that is right by the time it is booked,
        // since booking waits for blockNum to reach 0.
        p._brokenBricksCount = p.blockNum;
        eng::Debug::Log("block num :- " + std::to_string(p.blockNum));
        if (p.blockNum < 1) StopOnUnplayableWave();
    }
    if (p.blockNum > 0) p.isMatchStarted = true;

    // 8, 9.
    const LevelData* chosen = LevelData::Instance(world());
    const bool daily = chosen != nullptr && chosen->isDailyChallenge;
    // Waits for the last marble to go as well. The branch is entered on each frame of the piece
    // display, until FinishWave clears isMatchStarted. Main levels also need matchHasEnded; daily
    // ones do not.
    if (p.blockNum == 0 && p.isMatchStarted && marbleCount < 1) {
        if (!daily && p.matchHasEnded)
            WaveClearedMain();
        else if (daily)
            WaveClearedDaily();
    }

    // 10.
    SetText(coinText, p.coinNum);
}

// Answers true only for a counted wave with bricks and moves left. Having no moves is left to the
// ordinary end in Update, which may still offer a video.
bool GameManager::NothingLeftToPlay() {
    PlayState& p = play();
    if (!p.isMatchStarted || p.blockNum < 1 || p.matchHasEnded || p.movesNum < 1) return false;
    // Only between shots: a shot in flight, a loaded power-up or a volley still launching may yet hit.
    if (p.marbleState != MarbleState::idle || marbleCount > 0 || p.canHammer) return false;
    if (TrajectoryScript* t = trajectMarble.get();
        t != nullptr && (t->MarblesWaitingToLaunch() > 0 || t->canGenerateRainbow || t->isBombPowerUp))
        return false;
    return !AnArmedVolleyCanHitABrick(world(), p) && !ABrickPowerUpIsInStock(world());
}

// Runs on each frame while the level is out of moves. With a video still on offer gameOverPanel
// opens; otherwise the losing panel does, though an ordinary end first waits for
// canEnableGameOverPanel. The relic bar shows stored progress over size, so 3 of 12 fills 0.25.
void GameManager::OutOfMoves(bool offersVideo) {
    play().marbleState = MarbleState::UiMode;
    SetTriggers(playerAnim, {"LeftSideEnd", "RightSideEnd"});
    Show(blackScreen_UnTouch, true);
    if (MainGameData* stored = StoredProgress(world())) {
        DataBase* relic = RelicNumbered(world(), stored->currentActiveRelic);
        float fill = 1;  // no relic left to build: every relic is complete
        if (relic != nullptr)
            fill = relic->NumberOfLevels > 0
                       ? float(stored->currentRelicProgress) / float(relic->NumberOfLevels)
                       : 0;
        SetFill(gameOverRelicProgressImage, fill);
    }
    if (offersVideo && movesVideoNum < kMovesVideosPerLevel) {
        Show(gameOverPanel, true);
    } else if (!offersVideo || play().canEnableGameOverPanel) {
        StopCue(world(), "Jet Pack");
        Show(loosingGamePanel, true);
        Show(happyProImage, true);
    }
}

// Called once per frame, taking the frame's time off waitTimeDeduction. From 2.0 with frames of
// 0.5 it returns true at 1.5, 1.0 and 0.5, then false at 0. With no piece to show it returns false
// at once, and the wave is booked in that same frame.
bool GameManager::HoldForPieceDisplay(bool showsPiece, bool playsRelicCue) {
    play().marbleState = MarbleState::UiMode;
    SetTriggers(playerAnim, {"LeftSideEnd", "RightSideEnd"});
    waitTimeDeduction -= eng::Time::deltaTime();
    if (waitTimeDeduction > 0 && showsPiece) {
        if (playsRelicCue && canPlayRelicSound) {
            // Lowered so the cue plays once per display instead of on each frame; it is raised
            // again when the hold ends.
            canPlayRelicSound = false;
            PlayCue(world(), "Relic Reward");
        }
        Show(LevelCompletionPentaminoGO, true);
        return true;
    }
    canPlayRelicSound = true;
    return false;
}

// For a level of 3 waves this returns false, false, true. The wait time is refilled here, or the
// next wave's piece would not be shown.
bool GameManager::FinishWave() {
    Show(LevelCompletionPentaminoGO, false);
    ResetSublevel();
    sublevelCount -= 1;
    activeWaveCount += 1;
    waitTimeDeduction = waitTimeForPentamino;
    return sublevelCount < 1;
}

bool GameManager::WinLevel(bool paysBonus, bool playsVictoryCue) {
    if (playsVictoryCue) {
        StopCue(world(), "Jet Pack");
        PlayCue(world(), "Victory Sound");
    }
    SetTriggers(playerAnim, {"hasWon"});
    Show(gameFinishFX, true);
    play().marbleState = MarbleState::UiMode;
    // The cues, effects and state above are repeated on any call; the bonus and the true result,
    // on which the callers book the win, come once per run.
    if (canStopUpdating) return false;
    canStopUpdating = true;
    Show(winBonusImageGO, paysBonus);
    if (paysBonus) {
        play().coinNum += kWinBonusCoins;
        play().currentLevelCoinNum += kWinBonusCoins;
    }
    return true;
}

void GameManager::BookWaveStatistics(MainGameData& stored) {
    stored.brokenBricksCount += play()._brokenBricksCount;
    stored.brokenBreakableRocksCount += play()._brokenBreakableRocksCount;
}

// The frontier is the level the stored progress has reached. Clearing an older one earns no piece,
// statistics or bonus, but coins and power-up uses are still stored.
void GameManager::WaveClearedMain() {
    MainGameData* stored = StoredProgress(world());
    bool atFrontier = stored != nullptr && currentLevel == stored->currentLevel;
    DataBase* relic = stored ? RelicNumbered(world(), stored->currentActiveRelic) : nullptr;
    bool earnsPiece = atFrontier && currentLevel >= 4 && relic != nullptr && relic->NumberOfLevels > 0;
    // Must stay ahead of all booking: this method runs again on each frame of the display, and
    // anything above it would be booked again each time.
    if (HoldForPieceDisplay(earnsPiece, true)) return;

    if (atFrontier) {
        if (earnsPiece) BookPieces(stored->currentRelicProgress, stored->currentActiveRelic, *relic, 1);
        BookWaveStatistics(*stored);
    }
    AssignAchievementInfo();

    if (FinishWave()) {
        if (WinLevel(atFrontier, true)) {
            if (atFrontier) {
                SetFill(nextPanelRelicProgressImage, previousPiecesCollected);
                // Rises once per won level, while the stored currentLevel below rises with each
                // cleared wave.
                eng::PlayerPrefs::SetInt(GameData::kReachedLevelKey,
                                         eng::PlayerPrefs::GetInt(GameData::kReachedLevelKey, 1) + 1);
            }
            Invoke("LoadEndPanels", kLevelEndDelay);
        }
    } else {
        StartNextWave();
    }

    // Both numbers rise together, so the run's next wave is at the frontier too: 7 and 7 become 8
    // and 8. This follows StartNextWave, which works from the number of the wave just cleared.
    if (atFrontier) stored->currentLevel = currentLevel + 1;
    currentLevel += 1;
    // Read after WinLevel, so a win bonus is part of the saved coins.
    if (stored != nullptr) stored->coinCount = play().coinNum;
    SaveProgress(world());
}

// Unlike the main path, books and saves only once the last wave is won. The pieces, statistics and
// power-up uses are booked for the first completion only, which isDailyChallengeCompleted marks.
void GameManager::WaveClearedDaily() {
    if (HoldForPieceDisplay(true, false)) return;

    if (FinishWave()) {
        if (WinLevel(true, false)) {
            MainGameData* stored = StoredProgress(world());
            if (stored != nullptr && stored->isDailyChallengeCompleted == 0) {
                DataBase* relic = RelicNumbered(world(), stored->dailyChallenge_CurrentActiveRelic);
                if (relic != nullptr && relic->NumberOfLevels > 0) {
                    BookPieces(stored->dailyChallenge_CurrentRelicProgress,
                               stored->dailyChallenge_CurrentActiveRelic, *relic, kDailyPiecesPerWin);
                }
                BookWaveStatistics(*stored);
                AssignAchievementInfo();
            }
            if (stored != nullptr) stored->isDailyChallengeCompleted = 1;
            SetFill(nextPanelRelicProgressImage, previousPiecesCollected);
            Invoke("LoadEndPanels", kLevelEndDelay);
            if (stored != nullptr) stored->coinCount = play().coinNum;
            SaveProgress(world());
        }
    } else {
        StartNextWave();
    }
    // Only the run's own number moves on, to pick the next wave; the stored currentLevel of the
    // main path is left alone.
    currentLevel += 1;
}

// Runs after FinishWave raised activeWaveCount and before the caller raises currentLevel. After
// the first wave of a run at level 5 it calls Load with 6 and 5 and lights arrow 1.
void GameManager::StartNextWave() {
    if (eng::GameObject* fx = subLevelFX.get())
        world().Instantiate(*fx, kSubLevelFxPosition, eng::Quat::identity());
    if (LevelLoader* loader = levelLoader.get(); loader != nullptr && cubeContainer)
        loader->Load(cubeContainer.get(), currentLevel + 1, currentLevel);
    if (activeWaveCount >= 0 && std::size_t(activeWaveCount) < weavesArrows.size())
        if (eng::ui::Image* arrow = weavesArrows[std::size_t(activeWaveCount)].get())
            arrow->sprite = activeWeaveSprite;
    // Lowered for the new wave, since a main level takes a wave as cleared only once this flag is
    // up again.
    play().matchHasEnded = false;
    play().marbleState = MarbleState::idle;
}

}  // namespace ps
