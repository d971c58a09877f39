/*
 * Connects the game to the ad service. The component that claims the world's slot in Awake
 * registers a listener and initialises the service, whose completion callback starts the first
 * loads and creates both views. After that OnEvent drives the work, using the event's unit id to
 * decide whether to reload, schedule a retry, pause the game or pay a reward. A rewarded show runs
 * from ShowRewardedAdFor through PayReward to EndIntent, with intent_ and intentDone_ holding the
 * one pending request between those steps. Update starts the retries once their time has come.
 */
#include "flow/ads/home_screen.h"

#include <algorithm>

#include "flow/flow_services.h"
#include "flow/level_video_offers.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "play/game_manager.h"
#include "progress/game_data.h"
#include "proof/run_session.h"
#include "rules/main_game_data.h"
#include "rules/play_state.h"

namespace ps {
namespace {

// A reference that yields null is skipped, so a scene lacking one of the panels can still be paid
// its reward.
void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->SetActive(shown);
}

// Caps the shift in LoadFailed: from the sixth failure on the wait stays at 1 << 6 = 64 seconds,
// however many failures follow.
constexpr int kMaxBackOffExponent = 6;

}  // namespace

void HomeScreen::Awake() {
    // A copy that fails to claim the slot leaves with ads_ null and claimed_ false, so its calls
    // never reach the service and its OnDestroy leaves the owner's listener in place.
    if (!eng::ClaimLongLived(this, world().Slot<HomeScreen>())) return;
    claimed_ = true;
    FlowServices* services = FlowServices::Find(world());
    if (services == nullptr) {
        eng::Debug::LogWarning("HomeScreen: no ads service in this engine; no ad will show");
        return;
    }
    // Kept as a copy and filled before Initialize, because OnInitialized and OnEvent take the unit
    // ids from it.
    settings_ = services->settings();
    ads_ = &services->ads();
    // Registered before Initialize so that the events of the first loads have somewhere to go.
    ads_->SetListener([this](const AdEvent& e) { OnEvent(e); });
    ads_->SetSdkKey(settings_.adsSdkKey);
    ads_->Initialize([this] { OnInitialized(); });
}

void HomeScreen::OnDestroy() {
    // The listener captures this and must not outlive the component. Only the copy that registered
    // it may clear it, or destroying a duplicate would silence the live one.
    if (claimed_ && ads_ != nullptr) ads_->SetListener({});
}

void HomeScreen::OnInitialized() {
    eng::Debug::Log("MAX SDK Initialized");
    LoadInterstitial();
    LoadRewardedAd();
    LoadRewardedInterstitialAd();
    ads_->CreateView(settings_.bannerAdUnitId, AdViewFormat::Banner);
    ads_->CreateView(settings_.mrecAdUnitId, AdViewFormat::MRec);
}

// Returns a reference because LoadFailed raises the count in place; OnEvent sets the same field
// back to 0 when a load succeeds.
std::int32_t& HomeScreen::RetryCounter(Slot slot) {
    switch (slot) {
        case kInterstitial:
            return interstitialRetryAttempt;
        case kRewarded:
            return rewardedRetryAttempt;
        default:
            return rewardedInterstitialRetryAttempt;
    }
}

const std::string& HomeScreen::UnitOf(Slot slot) const {
    switch (slot) {
        case kInterstitial:
            return settings_.interstitialAdUnitId;
        case kRewarded:
            return settings_.rewardedAdUnitId;
        default:
            return settings_.rewardedInterstitialAdUnitId;
    }
}

double HomeScreen::RetryIn(AdFormat format) const {
    // AdFormat serves as the index into an array that is filled by Slot, so both enums must list
    // the formats in the same order. A retry due at 108 with the clock at 100 gives 8.
    double at = retryAt_[std::size_t(format)];
    return at < 0 ? -1 : at - eng::Time::unscaledTime();
}

void HomeScreen::Update() {
    // Reloads wait on real time: a paused game keeps its ads coming.
    double now = eng::Time::unscaledTime();
    for (int slot = 0; slot < kSlots; ++slot) {
        // A negative time means that no retry is waiting for this slot.
        if (retryAt_[std::size_t(slot)] < 0 || now < retryAt_[std::size_t(slot)]) continue;
        // Cleared before the load so that one failure leads to one retry; another failure sets a
        // new time through LoadFailed.
        retryAt_[std::size_t(slot)] = -1;
        if (ads_ != nullptr) ads_->Load(UnitOf(Slot(slot)));
    }
}

void HomeScreen::LoadInterstitial() {
    if (ads_ != nullptr) ads_->Load(settings_.interstitialAdUnitId);
}
void HomeScreen::LoadRewardedAd() {
    if (ads_ != nullptr) ads_->Load(settings_.rewardedAdUnitId);
}
void HomeScreen::LoadRewardedInterstitialAd() {
    if (ads_ != nullptr) ads_->Load(settings_.rewardedInterstitialAdUnitId);
}

void HomeScreen::LoadFailed(Slot slot, const std::string& name, int code) {
    std::int32_t& attempt = RetryCounter(slot);
    // Raised before the delay is computed, so the first failure shifts by 1 and waits 2 seconds,
    // and the third waits 8.
    attempt += 1;
    double delay = double(1 << std::min(kMaxBackOffExponent, int(attempt)));
    eng::Debug::Log(name + " failed to load with error code: " + std::to_string(code));
    // Only the due time is stored. The load itself is left to Update, so a failing unit is not
    // asked again from inside its own failure event.
    retryAt_[std::size_t(slot)] = eng::Time::unscaledTime() + delay;
}

// The rewarded unit's answers and events are what a level consumes of its ads (they can add moves): its
// record keeps them, so that a replay is told the same at the same frames. Interstitials change nothing
// in a level and come on a schedule of the whole game's, so they are left out.
void HomeScreen::NoteRewarded(AdNote outcome) {
    RunSession::Of(world()).NoteAd(world(), AdUnit::Rewarded, outcome);
}

void HomeScreen::OnEvent(const AdEvent& e) {
    // The ids are tested in order and the first match takes the event, so each format needs an id
    // of its own; an id that matches none of the three is treated as a view.
    const bool interstitial = e.unitId == settings_.interstitialAdUnitId;
    const bool rewarded = e.unitId == settings_.rewardedAdUnitId;
    if (rewarded) {
        // These notes come before the switch acts, so the outcome is recorded before a reward is
        // paid or the caller's callback runs.
        if (e.kind == AdEventKind::Displayed) NoteRewarded(AdNote::Displayed);
        if (e.kind == AdEventKind::DisplayFailed) NoteRewarded(AdNote::DisplayFailed);
        if (e.kind == AdEventKind::RewardReceived) NoteRewarded(AdNote::Rewarded);
        if (e.kind == AdEventKind::Hidden) NoteRewarded(AdNote::Hidden);
    }
    const bool rewardedInter = e.unitId == settings_.rewardedInterstitialAdUnitId;
    const std::string code = std::to_string(e.errorCode);
    if (interstitial) {
        switch (e.kind) {
            case AdEventKind::Loaded:
                eng::Debug::Log("Interstitial loaded");
                interstitialRetryAttempt = 0;
                break;
            case AdEventKind::LoadFailed:
                LoadFailed(kInterstitial, "Interstitial", e.errorCode);
                break;
            case AdEventKind::DisplayFailed:
                eng::Debug::Log("Interstitial failed to display with error code: " + code);
                // Reloads at once: the back-off applies to failed loads, not to failed displays.
                LoadInterstitial();
                break;
            case AdEventKind::Hidden:
                eng::Debug::Log("Interstitial dismissed");
                LoadInterstitial();
                break;
            case AdEventKind::RevenuePaid:
                eng::Debug::Log("Interstitial revenue paid");
                break;
            default:
                break;
        }
    } else if (rewarded) {
        switch (e.kind) {
            case AdEventKind::Loaded:
                eng::Debug::Log("Rewarded ad loaded");
                rewardedRetryAttempt = 0;
                break;
            case AdEventKind::LoadFailed:
                LoadFailed(kRewarded, "Rewarded ad", e.errorCode);
                break;
            case AdEventKind::DisplayFailed:
                eng::Debug::Log("Rewarded ad failed to display with error code: " + code);
                // Displayed may not have come before this event, in which case the game was not
                // paused and this changes nothing.
                SetPaused(false);
                EndIntent(false);
                LoadRewardedAd();
                break;
            case AdEventKind::Displayed:
                eng::Debug::Log("Rewarded ad displayed");
                SetPaused(true);
                break;
            case AdEventKind::Clicked:
                eng::Debug::Log("Rewarded ad clicked");
                break;
            case AdEventKind::Hidden:
                eng::Debug::Log("Rewarded ad dismissed");
                // If the reward came first, EndIntent(true) has already cleared the request, and
                // the EndIntent(false) below finds nothing left to end.
                SetPaused(false);
                EndIntent(false);  // no reward came before the close: the intent lapses
                LoadRewardedAd();
                break;
            case AdEventKind::RewardReceived:
                SetPaused(false);
                // Must come before EndIntent, which resets intent_ to None and would leave nothing
                // to pay.
                PayReward(intent_);
                EndIntent(true);
                eng::Debug::Log("Rewarded ad received reward");
                break;
            case AdEventKind::RevenuePaid:
                eng::Debug::Log("Rewarded ad revenue paid");
                break;
        }
    } else if (rewardedInter) {
        switch (e.kind) {
            case AdEventKind::Loaded:
                eng::Debug::Log("Rewarded interstitial ad loaded");
                rewardedInterstitialRetryAttempt = 0;
                break;
            case AdEventKind::LoadFailed:
                LoadFailed(kRewardedInterstitial, "Rewarded interstitial ad", e.errorCode);
                break;
            case AdEventKind::DisplayFailed:
                eng::Debug::Log("Rewarded interstitial ad failed to display with error code: " + code);
                LoadRewardedInterstitialAd();
                break;
            case AdEventKind::Displayed:
                eng::Debug::Log("Rewarded interstitial ad displayed");
                break;
            case AdEventKind::Clicked:
                eng::Debug::Log("Rewarded interstitial ad clicked");
                break;
            case AdEventKind::Hidden:
                eng::Debug::Log("Rewarded interstitial ad dismissed");
                LoadRewardedInterstitialAd();
                break;
            case AdEventKind::RewardReceived:
                eng::Debug::Log("Rewarded interstitial ad received reward");
                break;
            case AdEventKind::RevenuePaid:
                break;
        }
    } else {
        // What remains is told apart by the banner id alone. View events are only logged; no retry
        // is scheduled for them.
        const bool banner = e.unitId == settings_.bannerAdUnitId;
        const std::string name = banner ? "Banner ad" : "MRec ad";
        if (e.kind == AdEventKind::Loaded) eng::Debug::Log(name + " loaded");
        if (e.kind == AdEventKind::LoadFailed)
            eng::Debug::Log(name + " failed to load with error code: " + code);
        if (e.kind == AdEventKind::Clicked) eng::Debug::Log(name + " clicked");
        if (e.kind == AdEventKind::RevenuePaid) eng::Debug::Log(name + " revenue paid");
    }
}

// Writes fixed values and remembers none, so a second unpause, as when Hidden follows
// RewardReceived, has no further effect.
void HomeScreen::SetPaused(bool paused) {
    eng::Time::SetTimeScale(paused ? 0.f : 1.f);
    if (auto* audio = world().GetSystem<eng::AudioSystem>()) audio->SetMasterVolume(paused ? 0.f : 1.f);
}

void HomeScreen::ShowInterstitial() {
    // A player accepts an ad now and then, not after every level: the deployment's cap and interval.
    ++interstitialAsks_;
    // With interstitialEveryLevels at 3, asks 3, 6 and 9 go on and the others return. The max
    // keeps a setting of 0 from causing a division by zero and makes it mean every ask.
    if (interstitialAsks_ % std::max(1, settings_.interstitialEveryLevels) != 0) return;
    const double now = eng::Time::unscaledTime();
    // The negative starting value lets the first ad through without an interval. An ask refused
    // here has still been counted above, so with a setting of 3 the next chance comes three asks
    // later.
    if (lastInterstitialAt_ >= 0 && now - lastInterstitialAt_ < settings_.interstitialMinSeconds) return;
    if (ads_ != nullptr && ads_->IsReady(settings_.interstitialAdUnitId)) {
        ads_->Show(settings_.interstitialAdUnitId, AdFormat::Interstitial);
        // Set only when a ready ad was handed to the service, so an ask that found none does not
        // restart the interval.
        lastInterstitialAt_ = now;
    }
}

// Looks the panels up again at each rewarded request, because they belong to the level on show
// while this component can outlive it.
void HomeScreen::CaptureLevelPanels() {
    if (GameManager* gm = world().FindObjectOfType<GameManager>()) {
        gameOverPanel = gm->gameOverPanel;
        blackScreen_Touch = gm->blackScreen_Touch;
        blackScreen_UnTouch = gm->blackScreen_UnTouch;
        doubleCoinButton = gm->_DoubleCoinButton;
        // The count before any doubling, from which CountCoins starts after PayReward has raised
        // the total.
        _finalCoinNum = PlayState::Of(world()).currentLevelCoinNum;
    }
    if (LevelVideoOffers* offers = world().FindObjectOfType<LevelVideoOffers>(true)) {
        rewardPanel = offers->rewardPanel;
        coinText = offers->nextPanelCoinText;
    }
}

void HomeScreen::ShowRewardedAd() {
    PlayState& play = PlayState::Of(world());
    // With neither flag raised the ad is still requested, but its intent is None and PayReward
    // changes nothing.
    RewardIntent intent = play.isMovesRewardVideo        ? RewardIntent::Moves
                          : play.isDoubleCoinRewardVideo ? RewardIntent::DoubleCoins
                                                         : RewardIntent::None;
    ShowRewardedAdFor(intent);
}

// The callback can run before this method returns, with false, when another intent is pending or
// no ad is ready. Otherwise it is kept until a reward, a close or a display failure arrives
// through OnEvent.
void HomeScreen::ShowRewardedAdFor(RewardIntent intent, std::function<void(bool)> done) {
    CaptureLevelPanels();
    if (intent_ != RewardIntent::None) {
        // One rewarded ad at a time: a second request while one shows gets nothing.
        if (done) done(false);
        return;
    }
    // Stored before the readiness check so that EndIntent can lower the flag and answer the caller
    // on the not-ready path just as it does after a shown ad.
    intent_ = intent;
    intentDone_ = std::move(done);
    const bool ready = ads_ != nullptr && ads_->IsReady(settings_.rewardedAdUnitId);
    if (ads_ != nullptr) NoteRewarded(ready ? AdNote::Ready : AdNote::NotReady);
    if (!ready) {
        eng::Debug::Log("Rewarded ad: none ready");
        EndIntent(false);
        return;
    }
    ads_->Show(settings_.rewardedAdUnitId, AdFormat::Rewarded);
}

void HomeScreen::EndIntent(bool paid) {
    // Stops a second ending of the same request. The callback is tested too, because a request
    // whose intent is None may still be waiting for its answer.
    if (intent_ == RewardIntent::None && !intentDone_) return;
    PlayState& play = PlayState::Of(world());
    if (intent_ == RewardIntent::Moves) play.isMovesRewardVideo = false;
    if (intent_ == RewardIntent::DoubleCoins) play.isDoubleCoinRewardVideo = false;
    intent_ = RewardIntent::None;
    // The request is cleared before the callback runs, since the callback may ask for another ad
    // and clearing afterwards would wipe that new request.
    auto done = std::move(intentDone_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
    // test at the top.
    intentDone_ = {};
    if (done) done(paid);
}

void HomeScreen::PayReward(RewardIntent intent) {
    PlayState& play = PlayState::Of(world());
    switch (intent) {
        case RewardIntent::Moves:
            // Replaces the count instead of adding to it: with 2 moves left and rewardMoves at 5
            // the result is 5.
            play.movesNum = rewardMoves;
            // The reward panel takes the place of the game-over panel until RecieveReward closes
            // it and sets the marble state to idle.
            Show(gameOverPanel, false);
            Show(rewardPanel, true);
            Show(blackScreen_UnTouch, false);
            Show(blackScreen_Touch, true);
            play.canEnableGameOverPanel = true;
            break;
        case RewardIntent::DoubleCoins: {
            // With 20 coins the level count becomes 40, the text counts up from 20 to 40, and the
            // stored total gains 40 / 2 = 20, the part that the doubling added.
            play.currentLevelCoinNum *= 2;
            AnimateCoinValue(play.currentLevelCoinNum);
            if (GameData* data = GameData::gameInstance(world())) {
                data->mainGameDB.coinCount += play.currentLevelCoinNum / 2;
                data->SaveData();
            }
            Show(doubleCoinButton, false);
            break;
        }
        case RewardIntent::DailyGift:
            eng::Debug::Log("Rewarded ad: no daily gift in this scene");
            break;
        case RewardIntent::None:
            break;
    }
}

// Closes what the moves reward opened; both black screens are hidden, whichever of them is up.
void HomeScreen::RecieveReward() {
    PlayState::Of(world()).marbleState = MarbleState::idle;
    Show(rewardPanel, false);
    Show(blackScreen_Touch, false);
    Show(blackScreen_UnTouch, false);
}

void HomeScreen::ShowBanner() {
    if (ads_ != nullptr) ads_->SetViewShown(settings_.bannerAdUnitId, true);
}
void HomeScreen::HideBanner() {
    if (ads_ != nullptr) ads_->SetViewShown(settings_.bannerAdUnitId, false);
}
void HomeScreen::ToggleBannerVisibility() {
    if (isBannerShowing)
        HideBanner();
    else
        ShowBanner();
    isBannerShowing = !isBannerShowing;
}
void HomeScreen::ToggleMRecVisibility() {
    // Passes the opposite of the flag, so it has to run before the flag is flipped.
    if (ads_ != nullptr) ads_->SetViewShown(settings_.mrecAdUnitId, !isMRecShowing);
    isMRecShowing = !isMRecShowing;
}

// Sets no intent and takes no callback; a request made while no ad is ready is dropped.
void HomeScreen::ShowRewardedInterstitialAd() {
    if (ads_ != nullptr && ads_->IsReady(settings_.rewardedInterstitialAdUnitId))
        ads_->Show(settings_.rewardedInterstitialAdUnitId, AdFormat::RewardedInterstitial);
}

void HomeScreen::AnimateCoinValue(std::int32_t targetValue) {
    StartCoroutine(CountCoins(targetValue));
}

// Adds one coin per 0.07 second wait, so going from 20 to 40 takes 20 steps, about 1.4 seconds. A
// target at or below the starting value ends at once and leaves the text alone.
eng::Routine HomeScreen::CountCoins(std::int32_t targetValue) {
    for (std::int32_t value = _finalCoinNum; value < targetValue;) {
        ++value;
        co_await eng::WaitForSeconds{0.07f};
        // Fetched again after every wait, because the text can go away with its scene while the
        // count is running.
        if (eng::ui::Text* t = coinText.get()) t->text = std::to_string(value);
    }
}

}  // namespace ps
