// Deployment settings: the ads SDK key and unit identifiers, the addresses of the services, and how the
// local ads service fills. They live in "settings.json" in the player's data folder; an absent file (or
// an absent entry) takes the defaults below, and a missing file is written with them so it can be edited.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>

#include "flow/ads/local_ads_service.h"
#include "platform/core/fields.h"

namespace ps {

struct DeploymentSettings {
    std::string adsSdkKey = "local-house-ads";
    std::string interstitialAdUnitId = "3f1c9a7e5b2d4c60";
    std::string rewardedAdUnitId = "8e2b6d4f1a3c5e70";
    std::string bannerAdUnitId = "5a7c9e1b3d5f7a90";
    std::string rewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
    std::string mrecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
    std::string timeServiceAddress = "http://127.0.0.1:8787/timemanager.php";
    std::string publicTimeAddress = "http://127.0.0.1:8787/api/ip";
    std::string backEndTitleId = "";
    // The game server; empty: the online side stays offline (PENTASHOT_SERVER_URL overrides it).
    std::string backEndAddress = "";
    // What an invitation names: the product and its app-details page, asked with ?id=<packageId>.
    std::string productName = "PentaShot";
    std::string storeDetailsAddress = "https://play.google.com/store/apps/details";
    std::string packageId = "org.pentashot.game";
    // Interstitials after a level: one on every so many asks (level ends), never sooner than so many
    // seconds after the last one shown.
    int interstitialEveryLevels = 3;
    float interstitialMinSeconds = 180;
    // The local ads service.
    float adFillRate = 1;
    int adFailFirstLoads = 0;
    float adDisplayFailureRate = 0;
    float adEarlyCloseRate = 0;
    float adSeconds = 5;
    float adLoadSeconds = 0.5f;
    static constexpr auto fields = std::tuple{
        eng::Field{"adsSdkKey", &DeploymentSettings::adsSdkKey},
        eng::Field{"interstitialAdUnitId", &DeploymentSettings::interstitialAdUnitId},
        eng::Field{"rewardedAdUnitId", &DeploymentSettings::rewardedAdUnitId},
        eng::Field{"bannerAdUnitId", &DeploymentSettings::bannerAdUnitId},
        eng::Field{"rewardedInterstitialAdUnitId", &DeploymentSettings::rewardedInterstitialAdUnitId},
        eng::Field{"mrecAdUnitId", &DeploymentSettings::mrecAdUnitId},
        eng::Field{"timeServiceAddress", &DeploymentSettings::timeServiceAddress},
        eng::Field{"publicTimeAddress", &DeploymentSettings::publicTimeAddress},
        eng::Field{"backEndTitleId", &DeploymentSettings::backEndTitleId},
        eng::Field{"backEndAddress", &DeploymentSettings::backEndAddress},
        eng::Field{"productName", &DeploymentSettings::productName},
        eng::Field{"storeDetailsAddress", &DeploymentSettings::storeDetailsAddress},
        eng::Field{"packageId", &DeploymentSettings::packageId},
        eng::Field{"interstitialEveryLevels", &DeploymentSettings::interstitialEveryLevels},
        eng::Field{"interstitialMinSeconds", &DeploymentSettings::interstitialMinSeconds},
        eng::Field{"adFillRate", &DeploymentSettings::adFillRate},
        eng::Field{"adFailFirstLoads", &DeploymentSettings::adFailFirstLoads},
        eng::Field{"adDisplayFailureRate", &DeploymentSettings::adDisplayFailureRate},
        eng::Field{"adEarlyCloseRate", &DeploymentSettings::adEarlyCloseRate},
        eng::Field{"adSeconds", &DeploymentSettings::adSeconds},
        eng::Field{"adLoadSeconds", &DeploymentSettings::adLoadSeconds}};

    LocalAdSettings LocalAds(bool headless, std::uint64_t seed) const;
};

inline constexpr const char* kDeploymentSettingsFile = "settings.json";

// Reads `dir`/settings.json; writes the defaults there when it is absent. A bad file is a ContentError
// naming it and the place.
DeploymentSettings LoadDeploymentSettings(const std::filesystem::path& dir);

}  // namespace ps
