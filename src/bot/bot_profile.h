// How well the autoplayer plays: a skill profile, read from content/Levels/BotProfiles.json.
//
// - sees: "whole path" follows every reflection of the marble's path to the floor, on every shot (more than
//   any player is shown); "preview" sees what the game draws for that shot: the aim line to the first thing
//   it meets, and the x-ray's bounces, as far as its dots reach, only while an x-ray is loaded.
// - guessedBounces: with "preview", how many reflections past the aim line's end the player pictures
//   (a person who has played a while expects the first bounce off a wall or a brick).
// - aimErrorDegrees: the spread (one standard deviation of a normal draw) of the angle a shot leaves at,
//   around the angle it chose.
// - angleStepDegrees: how finely it tries angles between 12 and 168 degrees.
// - colours: "best" turns the wheel to whichever colour has the best shot; "selected" keeps the colour the
//   wheel shows while it has a useful shot, and turns the wheel only when it has none.
// - powerUps: "when stuck" uses a rainbow, bomb or hammer from stock when no shot is worth anything;
//   "never" does not.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ps {

struct BotProfile {
    std::string name = "expert";
    bool seesWholePath = true;
    int guessedBounces = 0;
    float aimErrorDegrees = 0;
    int angleStepDegrees = 1;
    bool turnsWheelForBest = true;
    bool usesPowerUps = true;
};

// The profile `name` of `file`; throws std::runtime_error naming the file and the place (a JSON pointer)
// when the file cannot be read, the profile is missing, or a value is not one the rules above know.
BotProfile LoadBotProfile(const std::filesystem::path& file, std::string_view name);
// The names the file defines, sorted.
std::vector<std::string> BotProfileNames(const std::filesystem::path& file);

}  // namespace ps
