// Ads without an ad network: every fill is a house ad shown in the game's own window, a full-screen panel
// (template `panelTemplate`) with a countdown and a close control. What happens is set by the settings
// (fill rate, load failures, display failures, early closes), drawn from a seeded source, or scripted
// outcome by outcome, so every branch of the ads component can be seen in a window and played in a test.
//
// A rewarded ad pays when its countdown ends; closing it before that is an early close and pays nothing.
// An interstitial's close control appears when its countdown ends. With `autoClose` (headless runs) the
// panel closes itself when the countdown ends.
//
// A banner or medium rectangle fills (or not) as a load does, once, when it is created; while it is shown
// and filled, its template is drawn in the scene's slot for it (`AdSlot`, or the default slot template at
// the bottom of the screen). A view is drawn anew in each scene.
#pragma once

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "flow/ads/ads_service.h"
#include "platform/core/ref.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace ps {

class AdSlot;

struct LocalAdSettings {
    float fillRate = 1;            // share of loads that fill
    int failFirstLoads = 0;        // this many loads fail before any fills
    float displayFailureRate = 0;  // share of shows that fail to display
    float earlyCloseRate = 0;      // share of shows the viewer closes halfway (simulated)
    float loadSeconds = 0.5f;      // real seconds a load takes
    float adSeconds = 5;           // countdown of a shown ad
    bool autoClose = false;
    std::uint64_t seed = 1;
    std::string panelTemplate = "Ads/HouseAd";
    std::string bannerTemplate = "Ads/HouseBanner";
    std::string mrecTemplate = "Ads/HouseMRec";
    std::string bannerSlotTemplate = "Ads/BannerSlot";
    std::string mrecSlotTemplate = "Ads/MRecSlot";
};

enum class LoadOutcome { Fill, NoFill };
enum class ShowOutcome { Watch, CloseEarly, DisplayFail };

class LocalAdsService : public AdsService {
  public:
    LocalAdsService(eng::World& world, LocalAdSettings settings);
    ~LocalAdsService() override;

    LocalAdSettings& settings() { return settings_; }
    // The unit's next loads, and the next shows, take these outcomes in order before the settings decide
    // again.
    void ScriptLoads(const std::string& unitId, std::vector<LoadOutcome> outcomes);
    void ScriptShows(std::vector<ShowOutcome> outcomes);
    // Every load asked for, by unit, and the shown panel (null when none shows).
    int loadsAsked(const std::string& unitId) const;
    eng::GameObject* shownPanel() const;
    // The drawn banner or medium rectangle of that unit, or null.
    eng::GameObject* drawnView(const std::string& unitId) const;
    const std::string& sdkKey() const { return sdkKey_; }

    void SetSdkKey(std::string key) override { sdkKey_ = std::move(key); }
    void Initialize(std::function<void()> onInitialized) override;
    bool initialized() const override { return initialized_; }
    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    void Load(const std::string& unitId) override;
    bool IsReady(const std::string& unitId) const override;
    void Show(const std::string& unitId, AdFormat format) override;
    bool showingAd() const override { return !showing_.empty(); }
    void CreateView(const std::string& unitId, AdViewFormat format) override;
    void SetViewShown(const std::string& unitId, bool shown) override;
    bool IsViewShown(const std::string& unitId) const override;
    void Poll() override;

    // Told by the shown panel.
    void PanelClosed(bool countdownOver);

  private:
    struct Unit {
        enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
        double loadDoneAt = 0;
        bool willFill = false;
        int loads = 0;
    };
    struct View {
        AdViewFormat format = AdViewFormat::Banner;
        bool created = false;  // shown may be asked for before the view is created
        bool shown = false;
        bool filled = false;
        eng::Ref<eng::GameObject> drawn;
    };
    bool NextLoadFills(const std::string& unitId, bool countsAsLoad);
    void DrawViews();
    void DrawView(const std::string& unitId, View& view);
    AdSlot* SlotFor(AdViewFormat format);
    void Emit(AdEventKind kind, const std::string& unitId, int errorCode = 0);
    bool Chance(float rate);
    // False when the panel template gives no house ad panel.
    bool OpenPanel(AdFormat format, bool closesEarly);

    eng::World& world_;
    LocalAdSettings settings_;
    std::mt19937_64 random_;
    std::string sdkKey_;
    bool initialized_ = false;
    bool initPending_ = false;
    std::function<void()> onInitialized_;
    Listener listener_;
    std::map<std::string, Unit> units_;
    std::map<std::string, View> views_;
    std::map<std::string, std::deque<LoadOutcome>> scriptedLoads_;
    std::deque<ShowOutcome> scriptedShows_;
    std::deque<AdEvent> events_;
    int loadsFailed_ = 0;
    std::string showing_;
    AdFormat showingFormat_ = AdFormat::Interstitial;
    eng::Ref<eng::GameObject> panel_;
    bool slotTemplateBroken_ = false;
};

}  // namespace ps
