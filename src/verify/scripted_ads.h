// The ads service of a replay: it answers and tells the level exactly what the record says, at the
// record's frames, and has no network, no fill rate and no clock of its own. While a full-screen ad shows
// it puts a house ad panel over the level that closes only when the record says the ad went, so the
// pointer events the player's ad took (its close click among them) are taken again, not given to the level.
//
// Where the level and the record part (an answer or event due at another frame, an event of an ad the
// level never asked for, an outcome left over at the end) it is a fault, and the replay is refused.
// Interstitials are not in records (they change nothing in a level): asked for, none is ready.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/ads/ads_service.h"
#include "flow/deployment_settings.h"
#include "platform/core/ref.h"
#include "proof/run_record.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace ps {

class ScriptedAdsService : public AdsService {
  public:
    ScriptedAdsService(eng::World& world, const DeploymentSettings& settings, std::vector<RecordedAd> script);
    ~ScriptedAdsService() override;

    // The first place the level and the record parted, or "".
    const std::string& fault() const { return fault_; }
    // At the replay's end: an outcome the level never came to is a fault.
    void CheckAllUsed();

    void SetSdkKey(std::string) override {}
    void Initialize(std::function<void()> onInitialized) override;
    bool initialized() const override { return initialized_; }
    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    void Load(const std::string&) override {}
    bool IsReady(const std::string& unitId) const override;
    void Show(const std::string& unitId, AdFormat format) override;
    bool showingAd() const override { return showing_; }
    void CreateView(const std::string&, AdViewFormat) override {}
    void SetViewShown(const std::string&, bool) override {}
    bool IsViewShown(const std::string&) const override { return false; }
    void Poll() override;

  private:
    bool UnitOf(const std::string& unitId, AdUnit& unit) const;
    const std::string& IdOf(AdUnit unit) const;
    // The next outcome if it is one of `unit`'s at this frame; otherwise a fault, and null.
    const RecordedAd* Next(AdUnit unit, const char* asked) const;
    void Fault(std::string what) const;
    void Deliver(const RecordedAd& outcome);
    void CloseBlocker();

    eng::World& world_;
    DeploymentSettings settings_;
    std::vector<RecordedAd> script_;
    mutable std::size_t next_ = 0;
    mutable std::string fault_;
    mutable bool answeredReady_ = false;  // the last answer was "ready", and no show has taken it yet
    // Idle, a show asked for and not yet told its outcome, or displayed and not yet hidden.
    enum class Phase { Idle, Asked, Displayed } phase_ = Phase::Idle;
    bool showing_ = false;  // the panel is over the level: from the show that displays to the close
    bool initPending_ = false;
    bool initialized_ = false;
    std::function<void()> onInitialized_;
    Listener listener_;
    eng::Ref<eng::GameObject> blocker_;
};

}  // namespace ps
