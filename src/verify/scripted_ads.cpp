/*
 * Stands in for a real ad service by answering from a list of recorded outcomes, taken strictly in
 * order through one cursor. Readiness answers are used up when the level asks; the other outcomes
 * are delivered by Poll when their frame comes. A small phase machine checks that each delivery
 * fits what the level requested. Any departure is stored as a fault, after which Poll delivers
 * nothing more, and the caller is expected to look at the fault after each step and once more
 * after CheckAllUsed.
 */
#include "verify/scripted_ads.h"

#include <limits>

#include "flow/ads/house_ad_panel.h"
#include "flow/ads/local_ads_service.h"
#include "platform/core/world.h"
#include "proof/run_session.h"

namespace ps {
namespace {

// Worded to follow "the record has" in the fault messages.
const char* NameOf(AdNote outcome) {
    switch (outcome) {
        case AdNote::NotReady:
            return "no ad ready";
        case AdNote::Ready:
            return "an ad ready";
        case AdNote::Displayed:
            return "an ad shown";
        case AdNote::DisplayFailed:
            return "an ad that failed to show";
        case AdNote::Rewarded:
            return "a reward";
        case AdNote::Hidden:
            return "an ad closed";
    }
    return "an unknown outcome";
}

bool IsAnswer(AdNote outcome) {
    return outcome == AdNote::NotReady || outcome == AdNote::Ready;
}

// Called for delivered outcomes only, so the default case stands for Hidden; readiness answers do
// not get this far.
AdEventKind EventOf(AdNote outcome) {
    switch (outcome) {
        case AdNote::Displayed:
            return AdEventKind::Displayed;
        case AdNote::DisplayFailed:
            return AdEventKind::DisplayFailed;
        case AdNote::Rewarded:
            return AdEventKind::RewardReceived;
        default:
            return AdEventKind::Hidden;
    }
}

}  // namespace

ScriptedAdsService::ScriptedAdsService(eng::World& world, const DeploymentSettings& settings,
                                       std::vector<RecordedAd> script)
    : world_(world), settings_(settings), script_(std::move(script)) {}

ScriptedAdsService::~ScriptedAdsService() = default;

void ScriptedAdsService::Fault(std::string what) const {
    // The first fault is kept, since later ones are often just its consequences.
    if (fault_.empty()) fault_ = std::move(what);
}

// Returns false for an id that is none of the three configured ones and leaves unit as it was.
bool ScriptedAdsService::UnitOf(const std::string& unitId, AdUnit& unit) const {
    if (unitId == settings_.rewardedAdUnitId)
        unit = AdUnit::Rewarded;
    else if (unitId == settings_.interstitialAdUnitId)
        unit = AdUnit::Interstitial;
    else if (unitId == settings_.rewardedInterstitialAdUnitId)
        unit = AdUnit::RewardedInterstitial;
    else
        return false;
    return true;
}

const std::string& ScriptedAdsService::IdOf(AdUnit unit) const {
    switch (unit) {
        case AdUnit::Interstitial:
            return settings_.interstitialAdUnitId;
        case AdUnit::RewardedInterstitial:
            return settings_.rewardedInterstitialAdUnitId;
        default:
            return settings_.rewardedAdUnitId;
    }
}

// Looks at the next outcome without using it up; the caller advances the cursor. Unit and frame
// must both match exactly: a question at frame 301 does not accept an answer recorded at frame
// 300.
const RecordedAd* ScriptedAdsService::Next(AdUnit unit, const char* asked) const {
    const std::uint32_t frame = RunSession::Of(world_).LevelFrame(world_);
    const std::string at = " at frame " + std::to_string(frame);
    if (next_ >= script_.size()) {
        Fault(std::string("the level ") + asked + at + ", and the record has no ad outcome left");
        return nullptr;
    }
    const RecordedAd& a = script_[next_];
    if (a.unit != unit || a.frame != frame) {
        Fault(std::string("the level ") + asked + at + "; the record's next ad outcome is " +
              NameOf(a.outcome) + " at frame " + std::to_string(a.frame));
        return nullptr;
    }
    return &a;
}

void ScriptedAdsService::Initialize(std::function<void()> onInitialized) {
    onInitialized_ = std::move(onInitialized);
    // The callback waits for the next Poll instead of running inside this call.
    initPending_ = true;
}

bool ScriptedAdsService::IsReady(const std::string& unitId) const {
    AdUnit unit{};
    // Other ad units are simply not ready. They use up no outcome and raise no fault.
    if (!UnitOf(unitId, unit) || unit != AdUnit::Rewarded) return false;
    const RecordedAd* a = Next(unit, "asked whether a rewarded ad was ready");
    if (a == nullptr) return false;
    if (!IsAnswer(a->outcome)) {
        Fault("the level asked whether a rewarded ad was ready at frame " + std::to_string(a->frame) +
              "; the record has " + NameOf(a->outcome) + " there");
        return false;
    }
    // Each question about the rewarded ad takes one outcome, so asking twice in a frame needs two
    // recorded answers.
    ++next_;
    answeredReady_ = a->outcome == AdNote::Ready;
    return answeredReady_;
}

void ScriptedAdsService::Show(const std::string& unitId, AdFormat) {
    AdUnit unit{};
    // A show counts only after a readiness answer of yes and while no other ad is under way. The
    // answer is spent here, so a second show needs a new question.
    if (!UnitOf(unitId, unit) || unit != AdUnit::Rewarded || !answeredReady_ || phase_ != Phase::Idle) return;
    answeredReady_ = false;
    phase_ = Phase::Asked;
    // The player's ad was put on screen as it was asked for, and took the pointer from then on.
    const bool displays = next_ < script_.size() && script_[next_].outcome == AdNote::Displayed;
    if (!displays) return;
    showing_ = true;
    eng::GameObject* panel = world_.Instantiate(LocalAdSettings{}.panelTemplate, {}, eng::Quat::identity());
    if (HouseAdPanel* ad = panel ? panel->GetComponent<HouseAdPanel>() : nullptr) {
        world_.DontDestroyOnLoad(panel);
        // No countdown that ends and no close control: the record says when it goes.
        ad->Begin(std::numeric_limits<float>::max(), false, -1, false, {});
        blocker_ = panel;
    } else if (panel != nullptr) {
        // A panel without the expected component cannot be run as an ad, so it is not left in the
        // world.
        world_.Destroy(panel);
    }
}

void ScriptedAdsService::CloseBlocker() {
    showing_ = false;
    if (eng::GameObject* panel = blocker_.get()) world_.Destroy(panel);
    blocker_ = nullptr;
}

// Moves from Asked to Displayed and, on Hidden, back to Idle; a failed display goes from Asked
// straight to Idle. An outcome that does not fit the phase is a fault and stays unused.
void ScriptedAdsService::Deliver(const RecordedAd& a) {
    const std::string at = " at frame " + std::to_string(a.frame);
    switch (a.outcome) {
        case AdNote::Displayed:
        case AdNote::DisplayFailed:
            if (phase_ != Phase::Asked)
                return Fault(std::string("the record has ") + NameOf(a.outcome) + at +
                             ", which the level never asked for");
            phase_ = a.outcome == AdNote::Displayed ? Phase::Displayed : Phase::Idle;
            if (phase_ == Phase::Idle) CloseBlocker();
            break;
        case AdNote::Rewarded:
        case AdNote::Hidden:
            if (phase_ != Phase::Displayed)
                return Fault(std::string("the record has ") + NameOf(a.outcome) + at +
                             " while no ad was shown");
            if (a.outcome == AdNote::Hidden) {
                phase_ = Phase::Idle;
                CloseBlocker();
            }
            // A reward leaves the phase at Displayed, because the ad is still open until its
            // Hidden outcome.
            break;
        default:
            return;
    }
    // Advanced before the listener runs, since the listener may ask for another ad at once and
    // must then find the following outcome.
    ++next_;
    if (listener_) listener_({EventOf(a.outcome), IdOf(a.unit)});
}

void ScriptedAdsService::Poll() {
    if (initPending_) {
        // Cleared before the callback, so a new Initialize made from inside it is not lost.
        initPending_ = false;
        initialized_ = true;
        if (onInitialized_) onInitialized_();
    }
    const std::uint32_t frame = RunSession::Of(world_).LevelFrame(world_);
    // The cursor is read afresh each time round, so several outcomes of one frame go out in order,
    // along with any change a listener made.
    while (fault_.empty() && next_ < script_.size() && script_[next_].frame <= frame) {
        const RecordedAd& a = script_[next_];
        // At frame 120 a display recorded for 120 is delivered and one for 130 waits, but one for
        // 118 is too late. A readiness answer found here is a fault even at its own frame, because
        // the level should have used it by asking.
        if (IsAnswer(a.outcome) || a.frame < frame)
            return Fault(std::string("the record has ") + NameOf(a.outcome) + " at frame " +
                         std::to_string(a.frame) + ", which the level never asked for");
        Deliver(a);
    }
}

void ScriptedAdsService::CheckAllUsed() {
    // Checked first, so this message wins over the one about leftovers. An ad still on screen at
    // the end is accepted.
    if (phase_ == Phase::Asked) Fault("the level asked for an ad that the record never shows or fails");
    if (next_ < script_.size())
        Fault(std::to_string(script_.size() - next_) + " ad outcomes the level never asked for, from " +
              NameOf(script_[next_].outcome) + " at frame " + std::to_string(script_[next_].frame));
}

}  // namespace ps
