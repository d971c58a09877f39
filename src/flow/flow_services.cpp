/*
 * Keeps the ads service and the settings in one engine system, looked up through the world.
 */
#include "flow/flow_services.h"

#include <stdexcept>

#include "flow/ads/ads_service.h"
#include "platform/core/world.h"

namespace ps {

FlowServices::FlowServices(std::unique_ptr<AdsService> ads, DeploymentSettings settings)
    : ads_(std::move(ads)), settings_(std::move(settings)) {}
// Defined here because unique_ptr needs the complete AdsService to delete it.
FlowServices::~FlowServices() = default;

void FlowServices::AfterUpdate(float) {
    ads_->Poll();
}

// Null when the world has no such system; Of throws instead.
FlowServices* FlowServices::Find(const eng::World& world) {
    return world.GetSystem<FlowServices>();
}

FlowServices& FlowServices::Of(const eng::World& world) {
    if (FlowServices* s = Find(world)) return *s;
    throw std::logic_error("this world has no flow services: build the engine with the game's rooms");
}

}  // namespace ps
