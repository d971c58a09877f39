#include "game/game_engine.h"

#include <cstdlib>

#include "daily/daily_level.h"
#include "daily/daily_services.h"
#include "daily/server_wheel_draw_source.h"
#include "flow/ads/local_ads_service.h"
#include "flow/deployment_settings.h"
#include "flow/flow_services.h"
#include "flow/level_loading.h"
#include "game/home_screen_rewarded_ads.h"
#include "game/network_day_source.h"
#include "game/register_all.h"
#include "online/online_settings.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/files.h"
#include "platform/desktop/desktop.h"
#include "platform/net/http_room.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "proof/run_session.h"
#include "rules/play_state.h"
#include "timekeeping/network_time.h"

namespace ps {

std::unique_ptr<eng::Engine> BuildGameEngine(eng::EngineOptions options) {
    auto engine = std::make_unique<eng::Engine>(std::move(options), RegisterAllComponents);
    const auto& o = engine->options();
    eng::World& world = engine->world();
    // A level started without a run ticket plays under the run's own seed (--seed), and a headless run
    // without one under the source's first state, so such runs repeat exactly; a window without --seed
    // draws a new seed for each level.
    if (o.seed)
        RunSession::Of(world).SetLocalSeed(*o.seed);
    else if (o.headless)
        RunSession::Of(world).SetLocalSeed(eng::RandomSource::kDefaultSeed);
    // Rooms run in this order within each phase: the window's events reach Input before the user
    // interface dispatches the pointer; physics steps; animation after the per-frame step.
    eng::RendererOptions renderOptions;
    renderOptions.drawFrames = o.videoService() == eng::VideoService::Window;  // a screenshot draws its own
    eng::Renderer* renderer = engine->AddSystem(
        std::make_unique<eng::Renderer>(world, engine->MakeVideo(renderOptions), renderOptions));
    engine->AddSystem(std::make_unique<eng::ui::UiSystem>(world));
    engine->AddSystem(std::make_unique<eng::Physics2D>());
    engine->AddSystem(std::make_unique<eng::AnimatorSystem>(world));
    engine->AddSystem(std::make_unique<eng::AudioSystem>(engine->MakeAudioOutput()));
    // The shared play state takes no part in the frame; it lives as long as the engine.
    engine->AddSystem(std::make_unique<PlayState>());
    // Web requests: libcurl's transfers advance at the start of each frame, their replies on this thread.
    engine->AddSystem(std::make_unique<eng::net::HttpRoom>());
    // The clipboard and the link opener (invitations, the payout login's page).
    engine->AddSystem(std::make_unique<eng::DesktopRoom>(engine->MakeDesktop()));
    // The network clocks, offline until a time source is set; its frame step delivers replies.
    NetworkTime* clocks = engine->AddSystem(std::make_unique<NetworkTime>());
    // The ads service and the deployment settings; its events reach the game after the per-frame step.
    DeploymentSettings settings = LoadDeploymentSettings(eng::Paths::persistentData());
    const std::string timeScriptAddress = settings.timeServiceAddress;
    // The online client's server and what invitations name.
    auto online = std::make_unique<OnlineSettings>();
    const char* serverUrl = std::getenv("PENTASHOT_SERVER_URL");
    online->serverUrl = serverUrl && *serverUrl ? serverUrl : settings.backEndAddress;
    online->productName = settings.productName;
    online->storeDetailsAddress = settings.storeDetailsAddress;
    online->packageId = settings.packageId;
    engine->AddSystem(std::move(online));
    auto ads = std::make_unique<LocalAdsService>(world, settings.LocalAds(o.headless, o.seed.value_or(1)));
    FlowServices* flow =
        engine->AddSystem(std::make_unique<FlowServices>(std::move(ads), std::move(settings)));
    engine->SetQuitCheck([renderer, flow] { return renderer->quitRequested() || flow->quitRequested(); });
    // The daily features take their day from the network clock, never from the device.
    DailyServices* daily = engine->AddSystem(std::make_unique<DailyServices>());
    daily->days = std::make_unique<NetworkDaySource>(*clocks, timeScriptAddress);
    daily->ads = std::make_unique<HomeScreenRewardedAds>(world);
    // The wheel's pieces and points come from the server through the online client once it is logged in.
    daily->wheel = std::make_unique<ServerWheelDrawSource>(world);
    daily->newDayFound = [clocks] { clocks->isNewDay = true; };  // the relic timer's new-day flag
    // The daily challenge opens its level as the map does, through the menu's level opener (hearts, the
    // button's animation, the curtain); where no menu is open, the daily room's own opener.
    daily->openLevel = [](eng::World& w, int level) {
        if (LevelLoading* menu = LevelLoading::instance(w))
            menu->DetermineLevel(level);
        else
            DetermineLevel(w, level);
    };
    return engine;
}

}  // namespace ps
