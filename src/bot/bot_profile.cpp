/*
 * Reads a JSON file of named skill profiles and turns one entry into a BotProfile, or lists the
 * names. Both public functions go through ReadProfiles, which throws unless the file holds an
 * object under "profiles", so they index it without checking again. A key the entry leaves out
 * keeps the struct's default, while a known key with a bad value throws instead of falling back.
 */
#include "bot/bot_profile.h"

#include <fstream>
#include <stdexcept>

#include "platform/core/fields.h"

namespace ps {
namespace {

eng::Json ReadProfiles(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions off, malformed text comes back as a discarded value, so a syntax error and a
    // wrong shape end in the same error naming the file.
    eng::Json j = eng::Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("profiles") || !j["profiles"].is_object())
        throw std::runtime_error(file.string() + ": /profiles: an object of named profiles is needed");
    return j;
}

}  // namespace

std::vector<std::string> BotProfileNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    // Held in a local because items() refers into the document, which must outlive the loop.
    const eng::Json all = ReadProfiles(file);
    for (const auto& [name, value] : all["profiles"].items())
        names.push_back(name);
    return names;
}

BotProfile LoadBotProfile(const std::filesystem::path& file, std::string_view name) {
    eng::Json all = ReadProfiles(file);
    std::string at = "/profiles/" + std::string(name);
    // Always throws, so the code after a failed check can rely on the check having passed.
    auto fail = [&](const std::string& where, const std::string& what) {
        throw std::runtime_error(file.string() + ": " + at + where + ": " + what);
    };
    if (!all["profiles"].contains(name)) fail("", "no such profile");
    const eng::Json& p = all["profiles"][std::string(name)];
    if (!p.is_object()) fail("", "not an object");
    BotProfile profile;
    profile.name = std::string(name);
    auto choice = [&](const char* key, const char* yes, const char* no, bool& into) {
        if (!p.contains(key)) return;
        // A value that is not a string becomes empty, matches neither word and fails like a
        // misspelt one.
        std::string v = p[key].is_string() ? p[key].get<std::string>() : "";
        if (v != yes && v != no)
            fail(std::string("/") + key, std::string("\"") + yes + "\" or \"" + no + "\"");
        into = v == yes;
    };
    choice("sees", "whole path", "preview", profile.seesWholePath);
    choice("colours", "best", "selected", profile.turnsWheelForBest);
    choice("powerUps", "when stuck", "never", profile.usesPowerUps);
    if (p.contains("aimErrorDegrees")) {
        if (!p["aimErrorDegrees"].is_number() || p["aimErrorDegrees"].get<float>() < 0 ||
            p["aimErrorDegrees"].get<float>() > 45)
            fail("/aimErrorDegrees", "degrees from 0 to 45");
        profile.aimErrorDegrees = p["aimErrorDegrees"].get<float>();
    }
    if (p.contains("guessedBounces")) {
        // The JSON number must be an integer, so 2.0 is refused as well as 2.5; 0 and 10 both
        // pass.
        if (!p["guessedBounces"].is_number_integer() || p["guessedBounces"].get<int>() < 0 ||
            p["guessedBounces"].get<int>() > 10)
            fail("/guessedBounces", "a whole number from 0 to 10");
        profile.guessedBounces = p["guessedBounces"].get<int>();
    }
    if (p.contains("angleStepDegrees")) {
        if (!p["angleStepDegrees"].is_number_integer() || p["angleStepDegrees"].get<int>() < 1 ||
            p["angleStepDegrees"].get<int>() > 30)
            fail("/angleStepDegrees", "whole degrees from 1 to 30");
        profile.angleStepDegrees = p["angleStepDegrees"].get<int>();
    }
    return profile;
}

}  // namespace ps
