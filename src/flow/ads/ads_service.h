// The advertisement SDK as the game sees it: initialise once, load / is-ready / show per ad unit, banner
// and medium-rectangle views, and per-unit events. Events are delivered on the main thread, in `Poll`,
// which the engine calls once per frame.
#pragma once

#include <functional>
#include <string>

namespace ps {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial };
enum class AdViewFormat { Banner, MRec };

enum class AdEventKind {
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,
    RewardReceived,
    RevenuePaid
};

struct AdEvent {
    AdEventKind kind;
    std::string unitId;
    int errorCode = 0;
};

class AdsService {
  public:
    using Listener = std::function<void(const AdEvent&)>;
    virtual ~AdsService() = default;

    virtual void SetSdkKey(std::string key) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual bool initialized() const = 0;
    virtual void SetListener(Listener listener) = 0;

    // Interstitial, rewarded and rewarded-interstitial units.
    virtual void Load(const std::string& unitId) = 0;
    virtual bool IsReady(const std::string& unitId) const = 0;
    virtual void Show(const std::string& unitId, AdFormat format) = 0;

    // A full-screen ad is on screen.
    virtual bool showingAd() const = 0;

    // Banner and medium-rectangle views: created hidden at the bottom centre.
    virtual void CreateView(const std::string& unitId, AdViewFormat format) = 0;
    virtual void SetViewShown(const std::string& unitId, bool shown) = 0;
    virtual bool IsViewShown(const std::string& unitId) const = 0;

    // Finishes what fell due and delivers the events, on the main thread.
    virtual void Poll() = 0;
};

}  // namespace ps
