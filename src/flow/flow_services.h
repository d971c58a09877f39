// What the menus, the level's exits and the advertisements share for as long as the engine lives: the ads
// service and the request to quit. One per engine (game, test or benchmark), reached with
// `FlowServices::Of(world())`.
#pragma once

#include <memory>

#include "flow/deployment_settings.h"
#include "platform/core/system.h"

namespace eng {
class World;
}

namespace ps {

class AdsService;

class FlowServices : public eng::EngineSystem {
  public:
    FlowServices(std::unique_ptr<AdsService> ads, DeploymentSettings settings);
    ~FlowServices() override;
    static FlowServices& Of(const eng::World& world);
    static FlowServices* Find(const eng::World& world);

    AdsService& ads() { return *ads_; }
    // Another ads service (a replay's, told by the record), before any ads component has started.
    void UseAds(std::unique_ptr<AdsService> ads) { ads_ = std::move(ads); }
    const DeploymentSettings& settings() const { return settings_; }
    // Delivers the ads service's events once per frame, after the per-frame step.
    void AfterUpdate(float dt) override;
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    std::unique_ptr<AdsService> ads_;
    DeploymentSettings settings_;
    bool quitRequested_ = false;
};

}  // namespace ps
