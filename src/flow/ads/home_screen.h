// The ads component: initialises the ads service once per run, keeps one interstitial and one rewarded ad
// loaded (retrying failed loads after 2, 4, 8 ... 64 s, a success resetting it), and turns a watched
// rewarded ad into its reward.
//
// Each rewarded show carries its own reward intent, taken when it is asked for (from the caller, or from
// the raised flags: moves before double coins before the daily gift). The reward event pays that intent
// once. A no-fill, a display failure or a close before the end clears it and tells the caller, so a flag
// left raised never pays a later, unrelated ad.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "flow/ads/ads_service.h"
#include "flow/deployment_settings.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "proof/run_record.h"

namespace eng::ui {
class Text;
}

namespace ps {

enum class RewardIntent { None, Moves, DoubleCoins, DailyGift };

class HomeScreen : public eng::Component {
  public:
    // The ads component of a world, set by the first copy's Awake.
    static HomeScreen* instance(const eng::World& world) { return world.SlotValue<HomeScreen>(); }

    bool isBannerShowing = false;
    bool isMRecShowing = false;
    std::int32_t interstitialRetryAttempt = 0;
    std::int32_t rewardedRetryAttempt = 0;
    std::int32_t rewardedInterstitialRetryAttempt = 0;
    eng::Ref<eng::GameObject> rewardPanel;
    eng::Ref<eng::GameObject> gameOverPanel;
    eng::Ref<eng::GameObject> blackScreen_Touch;
    eng::Ref<eng::GameObject> blackScreen_UnTouch;
    eng::Ref<eng::GameObject> doubleCoinButton;
    eng::Ref<eng::ui::Text> coinText;
    std::int32_t rewardMoves = 5;
    std::int32_t _finalCoinNum = 0;
    static constexpr auto fields = std::tuple{eng::Field{"rewardMoves", &HomeScreen::rewardMoves}};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ShowInterstitial();
    void ShowRewardedAd();
    // A rewarded ad that pays `intent`; `done(paid)` is told how it ended.
    void ShowRewardedAdFor(RewardIntent intent, std::function<void(bool paid)> done = {});
    void RecieveReward();
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    void ToggleMRecVisibility();
    void ShowRewardedInterstitialAd();
    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    void AnimateCoinValue(std::int32_t targetValue);

    static constexpr auto operations =
        std::tuple{eng::Operation{"ShowInterstitial", &HomeScreen::ShowInterstitial},
                   eng::Operation{"ShowRewardedAd", &HomeScreen::ShowRewardedAd},
                   eng::Operation{"RecieveReward", &HomeScreen::RecieveReward},
                   eng::Operation{"ShowBanner", &HomeScreen::ShowBanner},
                   eng::Operation{"HideBanner", &HomeScreen::HideBanner},
                   eng::Operation{"ToggleBannerVisibility", &HomeScreen::ToggleBannerVisibility},
                   eng::Operation{"ToggleMRecVisibility", &HomeScreen::ToggleMRecVisibility},
                   eng::Operation{"ShowRewardedInterstitialAd", &HomeScreen::ShowRewardedInterstitialAd},
                   eng::Operation{"LoadInterstitial", &HomeScreen::LoadInterstitial},
                   eng::Operation{"LoadRewardedAd", &HomeScreen::LoadRewardedAd},
                   eng::Operation{"LoadRewardedInterstitialAd", &HomeScreen::LoadRewardedInterstitialAd},
                   eng::Operation{"AnimateCoinValue", &HomeScreen::AnimateCoinValue}};

    const DeploymentSettings& settings() const { return settings_; }
    RewardIntent pendingIntent() const { return intent_; }
    // Real seconds until the format's next load retry, or a negative number when none is waiting.
    double RetryIn(AdFormat format) const;

  private:
    enum Slot { kInterstitial, kRewarded, kRewardedInterstitial, kSlots };
    void OnInitialized();
    void OnEvent(const AdEvent& event);
    void NoteRewarded(AdNote outcome);
    void LoadFailed(Slot slot, const std::string& name, int code);
    void CaptureLevelPanels();
    void SetPaused(bool paused);
    void PayReward(RewardIntent intent);
    void EndIntent(bool paid);
    eng::Routine CountCoins(std::int32_t targetValue);
    std::int32_t& RetryCounter(Slot slot);
    const std::string& UnitOf(Slot slot) const;

    AdsService* ads_ = nullptr;
    DeploymentSettings settings_;
    bool claimed_ = false;
    std::array<double, kSlots> retryAt_{-1, -1, -1};
    RewardIntent intent_ = RewardIntent::None;
    std::function<void(bool)> intentDone_;
    int interstitialAsks_ = 0;
    double lastInterstitialAt_ = -1;  // unscaled time of the last one shown, negative before
};

}  // namespace ps
