/*
 * Loads bot profiles by name from a JSON file and checks both the shipped settings and the errors
 * for bad ones. The first test ties the shipped file to the defaults in BotProfile, so a change to
 * one of the compared values needs the same change in the other. The second writes small faulty
 * files and expects the error to start with the file and the place inside it.
 */
#include "bot/bot_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ps {
namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(PENTASHOT_SOURCE_CONTENT_DIR) / "Levels/BotProfiles.json";

TEST(BotProfiles, TheShippedFileHoldsTheThreeProfilesAndExpertIsTheDefaultBot) {
    // The vectors are compared in order, so the names must come back alphabetically.
    EXPECT_EQ(BotProfileNames(kShipped), (std::vector<std::string>{"casual", "expert", "novice"}));
    BotProfile expert = LoadBotProfile(kShipped, "expert"), byDefault;
    // The fields are compared one by one, so a field added to BotProfile is not covered until it
    // gets a line here.
    EXPECT_EQ(expert.seesWholePath, byDefault.seesWholePath);
    EXPECT_EQ(expert.aimErrorDegrees, byDefault.aimErrorDegrees);
    EXPECT_EQ(expert.angleStepDegrees, byDefault.angleStepDegrees);
    EXPECT_EQ(expert.turnsWheelForBest, byDefault.turnsWheelForBest);
    EXPECT_EQ(expert.usesPowerUps, byDefault.usesPowerUps);
    BotProfile casual = LoadBotProfile(kShipped, "casual"), novice = LoadBotProfile(kShipped, "novice");
    EXPECT_FALSE(casual.seesWholePath);
    EXPECT_GT(casual.aimErrorDegrees, 0);
    // The aim error has to grow from casual to novice, which keeps the profiles ranked when their
    // numbers are tuned.
    EXPECT_GT(novice.aimErrorDegrees, casual.aimErrorDegrees);
    EXPECT_FALSE(novice.usesPowerUps);
    EXPECT_FALSE(novice.turnsWheelForBest);
}

TEST(BotProfiles, ABadProfileNamesFileAndPlace) {
    auto file =
        std::filesystem::temp_directory_path() / ("profiles-test-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* body;
        const char* name;
        std::string where;
    };
    for (const Case& c : {
             Case{R"({"profiles": {"a": {}}})", "b", ": /profiles/b: no such profile"},
             Case{R"({"profiles": {"a": {"sees": "all"}}})", "a", ": /profiles/a/sees: "},
             Case{R"({"profiles": {"a": {"aimErrorDegrees": -1}}})", "a", ": /profiles/a/aimErrorDegrees: "},
             Case{R"({"profiles": {"a": {"angleStepDegrees": 0.5}}})", "a",
                  ": /profiles/a/angleStepDegrees: "},
             Case{R"({"profiles": {"a": {"powerUps": true}}})", "a", ": /profiles/a/powerUps: "},
             Case{R"({"profiles": {"a": {"guessedBounces": -1}}})", "a", ": /profiles/a/guessedBounces: "},
             Case{R"([])", "a", ": /profiles: "},
         }) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadBotProfile opens the file.
        std::ofstream(file) << c.body;
        try {
            LoadBotProfile(file, c.name);
            ADD_FAILURE() << c.body;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 tests for a prefix: file and place are fixed, the wording
            // after them is free to change.
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + c.where, 0), 0u) << e.what();
        }
    }
    std::filesystem::remove(file);
    // Runs after the removal on purpose: a file that does not exist must raise the same exception
    // type as a faulty one.
    EXPECT_THROW(LoadBotProfile(file, "a"), std::runtime_error);
}

}  // namespace
}  // namespace ps
