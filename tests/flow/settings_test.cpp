// The deployment settings file: written with the defaults when absent, read back with what was edited, and a
// bad file refused with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/deployment_settings.h"
#include "platform/core/content_error.h"
#include "platform/core/files.h"

namespace ps::test {
namespace {

// One directory goes through three states in turn: no file, a good file, a bad file. The order
// matters, because the defaults kept from the first load are the measure for the entry the second
// file leaves out.
TEST(DeploymentSettingsFile, AbsentIsWrittenWithTheDefaultsEditedIsReadBadIsRefused) {
    auto dir = std::filesystem::temp_directory_path() / "pentashot-flow-settings";
    // A run that stopped at a failed assertion leaves its file behind, and the first load would
    // then not meet the absent case.
    std::filesystem::remove_all(dir);
    DeploymentSettings defaults = LoadDeploymentSettings(dir);
    EXPECT_EQ(defaults.rewardedInterstitialAdUnitId, "ENTER_REWARD_INTER_AD_UNIT_ID_HERE");
    auto text = eng::Files::ReadText(dir / "settings.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("rewardedAdUnitId"), std::string::npos) << "every setting is there to edit";

    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next load. Opening it also empties the old file.
    std::ofstream(dir / "settings.json") << R"({"rewardedAdUnitId": "00000000000000ff", "adFillRate": 0.25})";
    DeploymentSettings edited = LoadDeploymentSettings(dir);
    EXPECT_EQ(edited.rewardedAdUnitId, "00000000000000ff");
    EXPECT_FLOAT_EQ(edited.LocalAds(true, 1).fillRate, 0.25f);
    EXPECT_EQ(edited.interstitialAdUnitId, defaults.interstitialAdUnitId)
        << "an absent entry keeps its default";

    std::ofstream(dir / "settings.json") << R"({"adFillRate": "plenty"})";
    try {
        LoadDeploymentSettings(dir);
        ADD_FAILURE() << "a bad value was taken";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("adFillRate"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ps::test
